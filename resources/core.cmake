# Resources compiled into LumivoCore.
include(${CMAKE_CURRENT_LIST_DIR}/lang/texts.cmake)

# Style sheets, images, the "SE_FONT_E" font and the program icon.
file(GLOB_RECURSE lumivo_look_files CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/stylesheet/*.qss ${CMAKE_CURRENT_LIST_DIR}/images/*.svg
     ${CMAKE_CURRENT_LIST_DIR}/images/*.png ${CMAKE_CURRENT_LIST_DIR}/font/*.ttf
     ${CMAKE_CURRENT_LIST_DIR}/icons/*.svg)
qt_add_resources(LumivoCore lumivo_look
  PREFIX /
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${lumivo_look_files})
include(${CMAKE_CURRENT_LIST_DIR}/lab.cmake)

# Qt's own translations (file dialog, standard buttons, context menus of input fields) for the
# interface languages, copied from the Qt installation (Debian: qt6-translations-l10n) into the
# program, so they show on a system without that package.
set(lumivo_qt_translation_dir ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS})
set(lumivo_qt_catalogues)
foreach(language ja zh_CN)
  find_file(LUMIVO_QTBASE_QM_${language} qtbase_${language}.qm
            HINTS ${lumivo_qt_translation_dir} /usr/share/qt6/translations NO_DEFAULT_PATH)
  if(NOT LUMIVO_QTBASE_QM_${language})
    message(FATAL_ERROR "Qt's translation qtbase_${language}.qm is missing from ${lumivo_qt_translation_dir}: "
                        "install qt6-translations-l10n (tools/deps.sh).")
  endif()
  set(copy ${CMAKE_BINARY_DIR}/generated/lang/qt/qtbase_${language}.qm)
  configure_file(${LUMIVO_QTBASE_QM_${language}} ${copy} COPYONLY)
  list(APPEND lumivo_qt_catalogues ${copy})
endforeach()
qt_add_resources(LumivoCore lumivo_qt_translations
  PREFIX /lang/qt
  BASE ${CMAKE_BINARY_DIR}/generated/lang/qt
  FILES ${lumivo_qt_catalogues})
