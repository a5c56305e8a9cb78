# Sounds and music: every recipe in tools/sfx/ synthesises one sound with
# sox into sfx/<name>.mp3 (effects: effects/<name>.sh, music tracks:
# music/<name>.py). Each sound is its own build step, so a changed recipe
# rebuilds only its sound and the steps run in parallel; a change to the
# shared helpers rebuilds the sounds that use them.
find_program(SOX sox REQUIRED)
find_program(BASH bash REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(SFX_TOOLS ${CMAKE_SOURCE_DIR}/tools/sfx)
set(SFX_OUT ${TESSIVAR_DATA_DIR}/sfx)
set(SFX_OUTPUTS "")

file(GLOB SFX_EFFECTS CONFIGURE_DEPENDS ${SFX_TOOLS}/effects/*.sh)
foreach(recipe ${SFX_EFFECTS})
  get_filename_component(name ${recipe} NAME_WE)
  add_custom_command(OUTPUT ${SFX_OUT}/${name}.mp3
    COMMAND ${BASH} ${recipe} ${SFX_OUT}/${name}.mp3
    DEPENDS ${recipe} ${SFX_TOOLS}/lib.sh ${SFX_TOOLS}/level.sh
    COMMENT "sfx ${name}.mp3" VERBATIM)
  list(APPEND SFX_OUTPUTS ${SFX_OUT}/${name}.mp3)
endforeach()

file(GLOB SFX_TRACKS CONFIGURE_DEPENDS ${SFX_TOOLS}/music/*.py)
foreach(recipe ${SFX_TRACKS})
  get_filename_component(name ${recipe} NAME_WE)
  add_custom_command(OUTPUT ${SFX_OUT}/${name}.mp3
    COMMAND ${Python3_EXECUTABLE} -B ${recipe} ${SFX_OUT}/${name}.mp3
    DEPENDS ${recipe} ${SFX_TOOLS}/score.py ${SFX_TOOLS}/instruments.py ${SFX_TOOLS}/level.sh
    COMMENT "music ${name}.mp3" VERBATIM)
  list(APPEND SFX_OUTPUTS ${SFX_OUT}/${name}.mp3)
endforeach()

add_custom_target(tessivar_sfx DEPENDS ${SFX_OUTPUTS})
add_dependencies(tessivar_data tessivar_sfx)
