# The game's icon for the desktop's menus, drawn from the game's own art by
# tools/icon/gen_app_icon.py: the SVG itself for the scalable size and
# rsvg-convert's PNGs at the fixed sizes of the hicolor icon theme. Not a
# file the game reads: it goes to share/icons/, named by the application id.
# (Read after gfx.cmake: it uses its Python, its rsvg-convert and its
# helper modules.)
set(ICON_OUT ${CMAKE_BINARY_DIR}/icon)
set(ICON_GENERATOR ${CMAKE_SOURCE_DIR}/tools/icon/gen_app_icon.py)
set(ICON_SVG ${ICON_OUT}/app_icon.svg)
set(ICON_SIZES 48 64 128 256)
add_custom_command(OUTPUT ${ICON_SVG}
  COMMAND ${GFX_PYTHON} -B ${ICON_GENERATOR} --out ${ICON_OUT}
  # the microbe is the shop's, drawn by its generator's helpers
  DEPENDS ${ICON_GENERATOR} ${GFX_HELPERS} ${CMAKE_SOURCE_DIR}/tools/gfx/gen_microbe_buttons.py
  COMMENT "icon app_icon.svg" VERBATIM)
set(ICON_OUTPUTS ${ICON_SVG})
foreach(size ${ICON_SIZES})
  set(png ${ICON_OUT}/app_icon_${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${RSVG_CONVERT} -f png -w ${size} -h ${size} -o ${png} ${ICON_SVG}
    DEPENDS ${ICON_SVG}
    COMMENT "icon ${size}x${size}" VERBATIM)
  list(APPEND ICON_OUTPUTS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${TESSIVAR_APP_ID}.png)
endforeach()
install(FILES ${ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${TESSIVAR_APP_ID}.svg)
add_custom_target(tessivar_icon DEPENDS ${ICON_OUTPUTS})
add_dependencies(tessivar_data tessivar_icon)
