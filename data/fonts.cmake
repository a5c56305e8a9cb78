# The menu font, Asap Bold, with its licence (SIL Open Font License).
# scripts/setup fetches both into data/fonts-cache/.
set(FONT_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fonts-cache/Asap-Bold.ttf
                 ${CMAKE_CURRENT_SOURCE_DIR}/fonts-cache/LICENSE_FONT)
set(FONT_OUTPUTS "")
foreach(src ${FONT_SOURCES})
  if(NOT EXISTS ${src})
    message(FATAL_ERROR "${src} is missing: run scripts/setup first")
  endif()
  get_filename_component(fname ${src} NAME)
  add_custom_command(OUTPUT ${TESSIVAR_DATA_DIR}/fonts/${fname}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${TESSIVAR_DATA_DIR}/fonts/${fname}
    DEPENDS ${src} VERBATIM)
  list(APPEND FONT_OUTPUTS ${TESSIVAR_DATA_DIR}/fonts/${fname})
endforeach()
add_custom_target(tessivar_fonts DEPENDS ${FONT_OUTPUTS})
add_dependencies(tessivar_data tessivar_fonts)
