# Arenas: each authored arena data/arenas/<name>.json, with its script
# data/arenas/<name>.lua when there is one, is packed by the arena packer
# (tools/arenapack) into arenas/<name>.bin, the password-protected archive
# the game reads. The packer shares the password rule with the game's loader
# (world/ArenaKey.h).
add_library(tessivar_arena_packer STATIC ${CMAKE_SOURCE_DIR}/tools/arenapack/ArenaPacker.cpp)
target_include_directories(tessivar_arena_packer PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tessivar_arena_packer PUBLIC PkgConfig::LIBZIP rapidjson)
add_executable(arena_packer ${CMAKE_SOURCE_DIR}/tools/arenapack/main.cpp)
target_link_libraries(arena_packer PRIVATE tessivar_arena_packer)
# clang's UndefinedBehaviorSanitizer stops on a fault of the RapidJSON that
# Debian ships (its parser stack offsets a null pointer before its first
# allocation); the packer leaves that check out, as the game does.
if(TESSIVAR_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(tessivar_arena_packer PRIVATE
    -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/tests/fuzz/ubsan-ignore.txt)
endif()

set(ARENAS_OUT ${TESSIVAR_DATA_DIR}/arenas)
set(ARENA_OUTPUTS "")
file(GLOB ARENA_DOCUMENTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/arenas/*.json)
file(GLOB ARENA_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/arenas/*.lua)
# The test bot's route files (<name>.route.json) sit beside the arenas and
# are not shipped.
list(FILTER ARENA_DOCUMENTS EXCLUDE REGEX "\\.route\\.json$")
foreach(document ${ARENA_DOCUMENTS})
  get_filename_component(name ${document} NAME_WE)
  set(script ${CMAKE_CURRENT_SOURCE_DIR}/arenas/${name}.lua)
  if(script IN_LIST ARENA_SCRIPTS)
    set(inputs ${document} ${script})
  else()
    set(inputs ${document})
  endif()
  # A sanitized packer must not fail the build over the leak checker.
  add_custom_command(OUTPUT ${ARENAS_OUT}/${name}.bin
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:arena_packer> ${inputs} ${ARENAS_OUT}/${name}.bin
    DEPENDS arena_packer ${inputs}
    COMMENT "arena ${name}.bin" VERBATIM)
  list(APPEND ARENA_OUTPUTS ${ARENAS_OUT}/${name}.bin)
endforeach()

add_custom_target(tessivar_arenas DEPENDS ${ARENA_OUTPUTS})
add_dependencies(tessivar_data tessivar_arenas)
