# The main window's look tests with the fonts a clean Debian 12 gets with the package and apt's
# defaults (DejaVu, Droid Sans Fallback and the Noto Sans Mono it recommends) and Noto Sans CJK,
# offscreen and on a real X server: the status rows and the device button keep the program's own
# fixed-pitch face, which the set's Noto Sans Mono would otherwise stand in for.
if(NOT LUMIVO_TSAN)
  set(lumivo_desktop_font_folders "/usr/share/fonts/truetype/dejavu /usr/share/fonts/opentype/noto /usr/share/fonts/truetype/droid /usr/share/fonts/truetype/noto")
  foreach(look main_window:view_main_window_screenshot_tests:MainWindowScreenshots.StartUpInThreeLanguages
               main_window_settings:view_main_window_settings_screenshot_tests:MainWindowSettingsScreenshots.ConnectedWindowAfterALanguageChange)
    string(REPLACE ":" ";" look "${look}")
    list(GET look 0 look_name)
    list(GET look 1 look_test)
    list(GET look 2 look_filter)
    lumivo_test_registered(${look_test} registered)
    if(NOT registered)
      continue()
    endif()
    get_property(look_binary GLOBAL PROPERTY LUMIVO_TEST_NAME_${look_test}_GROUP)
    foreach(platform offscreen xcb)
      set(look_runner)
      if(platform STREQUAL "xcb")
        if(NOT LUMIVO_X11_RUN)
          continue()
        endif()
        set(look_runner ${LUMIVO_X11_RUN} -s "-screen 0 1280x1024x24 -dpi 96")
      endif()
      set(name ${look_name}_look_desktop_fonts_${platform})
      set(home ${CMAKE_BINARY_DIR}/testhome/${name})
      file(MAKE_DIRECTORY ${home}/data ${home}/config ${home}/run ${home}/lock)
      file(CHMOD ${home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
      add_test(NAME ${name}
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/font_set.sh ${CMAKE_BINARY_DIR}/font-sets/${name}
                "${lumivo_desktop_font_folders}" "Noto Sans Mono" --
                ${look_runner} $<TARGET_FILE:${look_binary}> --gtest_filter=${look_filter})
      set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};LUMIVO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/font-sets/${name};HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_RUNTIME_DIR=${home}/run;VQX_LOCKDIR=${home}/lock"
        LABELS "unit;screenshots;gui" SKIP_RETURN_CODE 77 TIMEOUT 180)
    endforeach()
  endforeach()
endif()
