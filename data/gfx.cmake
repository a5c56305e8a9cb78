# Images: every SVG source (hand-written in data/gfx-src/, or written by a
# generator tools/gfx/*.py) is rasterised with rsvg-convert and encoded
# with cwebp into gfx/<name>.webp. Physics shapes (data/shapes/*.json) are
# copied beside the images, where the game looks them up.
#
# Encoding: lossless by default (crisp UI); names listed in
# data/gfx-src/lossy.txt (one per line, '#' comments) are encoded lossy
# with a full-quality alpha channel (large soft images).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(CWEBP cwebp REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# Run the generators with the interpreter itself rather than whatever PATH
# found first: a version manager's shim costs a second or more per call.
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
  OUTPUT_VARIABLE GFX_PYTHON OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE gfx_python_rc)
if(NOT gfx_python_rc EQUAL 0 OR NOT EXISTS "${GFX_PYTHON}")
  set(GFX_PYTHON ${Python3_EXECUTABLE})
endif()

set(GFX_OUT ${TESSIVAR_DATA_DIR}/gfx)
set(GFX_PNG_DIR ${CMAKE_BINARY_DIR}/gfx-png)
set(GFX_GEN_DIR ${CMAKE_BINARY_DIR}/gfx-gen)
file(MAKE_DIRECTORY ${GFX_PNG_DIR} ${GFX_GEN_DIR})

set(GFX_LOSSY "")
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/gfx-src/lossy.txt)
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/gfx-src/lossy.txt GFX_LOSSY REGEX "^[^#].*")
  list(TRANSFORM GFX_LOSSY STRIP)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gfx-src/lossy.txt)

set(GFX_OUTPUTS "")
# Every picture name has one source; a second source of the same name would
# silently compete for one output, so it stops the configuration instead.
function(tessivar_svg_to_webp svg)
  get_filename_component(name ${svg} NAME_WE)
  get_property(other_svg GLOBAL PROPERTY TESSIVAR_GFX_SOURCE_${name})
  if(other_svg)
    message(FATAL_ERROR "image ${name}.webp has two sources: ${other_svg} and ${svg}")
  endif()
  set_property(GLOBAL PROPERTY TESSIVAR_GFX_SOURCE_${name} ${svg})
  set(png ${GFX_PNG_DIR}/${name}.png)
  set(webp ${GFX_OUT}/${name}.webp)
  if(name IN_LIST GFX_LOSSY)
    set(opts -q 88 -alpha_q 100 -m 4)
  else()
    # a middling lossless effort: files within a percent of the smallest at
    # three quarters of the time
    set(opts -lossless -q 50 -m 2)
  endif()
  add_custom_command(OUTPUT ${webp}
    COMMAND ${RSVG_CONVERT} -f png -o ${png} ${svg}
    COMMAND ${CWEBP} -quiet ${opts} ${png} -o ${webp}
    DEPENDS ${svg}
    COMMENT "gfx ${name}.webp" VERBATIM)
  set(GFX_OUTPUTS ${GFX_OUTPUTS} ${webp} PARENT_SCOPE)
endfunction()

# Hand-written sources.
file(GLOB GFX_SVGS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gfx-src/*.svg)
foreach(svg ${GFX_SVGS})
  tessivar_svg_to_webp(${svg})
endforeach()

# Generated families: each generator prints the names it writes with
# --list (at configure time) and writes them into a folder with --out.
# A generator is re-run when it or one of the shared helper modules (the
# tools/gfx/*.py that are not generators themselves) changes.
file(GLOB GFX_GENERATORS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/gfx/gen_*.py)
file(GLOB GFX_HELPERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/gfx/*.py)
list(REMOVE_ITEM GFX_HELPERS ${GFX_GENERATORS} "")
foreach(gen ${GFX_GENERATORS})
  execute_process(COMMAND ${GFX_PYTHON} ${gen} --list
    OUTPUT_VARIABLE gen_names RESULT_VARIABLE gen_rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT gen_rc EQUAL 0 OR gen_names STREQUAL "")
    message(FATAL_ERROR "image generator ${gen} failed to list its outputs")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${gen})
  string(REPLACE "\n" ";" gen_names "${gen_names}")
  get_filename_component(gen_id ${gen} NAME_WE)
  set(gen_dir ${GFX_GEN_DIR}/${gen_id})
  set(gen_svgs "")
  foreach(n ${gen_names})
    list(APPEND gen_svgs ${gen_dir}/${n}.svg)
  endforeach()
  # The level thumbnails are drawn from the authored arenas themselves.
  set(gen_inputs "")
  if(gen_id STREQUAL "gen_level_thumbnails")
    file(GLOB gen_inputs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/arenas/*.json)
  endif()
  add_custom_command(OUTPUT ${gen_svgs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gen_dir}
    COMMAND ${GFX_PYTHON} ${gen} --out ${gen_dir}
    DEPENDS ${gen} ${GFX_HELPERS} ${gen_inputs}
    COMMENT "generating images with ${gen_id}" VERBATIM)
  foreach(svg ${gen_svgs})
    tessivar_svg_to_webp(${svg})
  endforeach()
endforeach()

# Physics shapes. A plain copy (not copy_if_different), so the copy is never
# older than its source and an unchanged tree rebuilds nothing.
file(GLOB SHAPE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shapes/*.json)
foreach(shape ${SHAPE_FILES})
  get_filename_component(fname ${shape} NAME)
  add_custom_command(OUTPUT ${GFX_OUT}/${fname}
    COMMAND ${CMAKE_COMMAND} -E copy ${shape} ${GFX_OUT}/${fname}
    DEPENDS ${shape} VERBATIM)
  list(APPEND GFX_OUTPUTS ${GFX_OUT}/${fname})
endforeach()

add_custom_target(tessivar_gfx DEPENDS ${GFX_OUTPUTS})
add_dependencies(tessivar_data tessivar_gfx)
