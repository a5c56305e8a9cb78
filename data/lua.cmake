# Script modules: data/lua/<name>.lua, copied as they are into lua/, where
# arena scripts require them by name.
file(GLOB LUA_MODULES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lua/*.lua)
set(LUA_OUTPUTS "")
foreach(src ${LUA_MODULES})
  get_filename_component(fname ${src} NAME)
  add_custom_command(OUTPUT ${TESSIVAR_DATA_DIR}/lua/${fname}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${TESSIVAR_DATA_DIR}/lua/${fname}
    DEPENDS ${src} VERBATIM)
  list(APPEND LUA_OUTPUTS ${TESSIVAR_DATA_DIR}/lua/${fname})
endforeach()
add_custom_target(tessivar_lua DEPENDS ${LUA_OUTPUTS})
add_dependencies(tessivar_data tessivar_lua)
