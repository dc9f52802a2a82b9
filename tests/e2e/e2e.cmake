# Whole-program binaries: the program's own start-up makes the QApplication (plain GTest main), the
# simulated instrument is found through its device tree, and both plug-ins are in the program's
# folder. The cases of a name share its per-user, runtime and lock folders, so they take turns;
# names have folders of their own and run side by side.
function(lumivo_add_e2e_test name source)
  lumivo_add_gtest(${name}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${source}
    LIBS LumivoCore VqSim Qt6::Test
    LABELS e2e threaded
    DEPENDS VQ7700Plugin VQ5500Plugin
    TIMEOUT 240
    LOCK ${name}_folders)
endfunction()

# Against a simulated VQ-7700: the roads of the main use cases.
lumivo_add_e2e_test(e2e_tests EndToEndTest.cpp)
# Against a simulated VQ-5500.
lumivo_add_e2e_test(e2e_model_b_tests ModelBEndToEndTest.cpp)
# The instrument's stored data copied through the real plug-in from a simulated VQ-7700.
lumivo_add_e2e_test(e2e_stored_data_tests StoredDataEndToEndTest.cpp)
# The instrument utility's Apply and Close against the simulated VQ-7700.
lumivo_add_e2e_test(e2e_utility_tests InstrumentUtilityEndToEndTest.cpp)
# User calibration on the tab and in the channel-management dialog against the simulated VQ-7700.
lumivo_add_e2e_test(e2e_user_calib_tests UserCalibrationEndToEndTest.cpp)
# The main window's colour-select data and colour-window buttons against the simulated VQ-7700.
lumivo_add_e2e_test(e2e_color_windows_tests ColorWindowsEndToEndTest.cpp)
# The list laid out at the connection from the saved column settings, and laid out anew with the
# mouse, over four runs against one simulated VQ-7700 on one per-user folder.
lumivo_add_e2e_test(e2e_list_layout_tests ListLayoutEndToEndTest.cpp)
# The main window's list and status after a measurement against the simulated VQ-7700, offscreen
# and on a real X server (Xvfb), whose window is grabbed for a look by eye.
lumivo_add_e2e_test(e2e_main_window_list_tests MainWindowListEndToEndTest.cpp)
lumivo_add_x11_screenshots(e2e_main_window_list_x11 e2e_main_window_list_tests "MainWindowListEndToEnd.*"
  e2e-main-window-list-x11)
if(TEST e2e_main_window_list_x11)
  set_tests_properties(e2e_main_window_list_x11 PROPERTIES LABELS "e2e;screenshots")
endif()
# The list's chromaticity of the simulated VQ-7700 pointed at CIE daylight illuminants.
lumivo_add_e2e_test(e2e_daylight_source_tests DaylightSourceEndToEndTest.cpp)
# Interval series into the real main window's list against the simulated VQ-7700.
lumivo_add_e2e_test(e2e_interval_tests IntervalMeasureEndToEndTest.cpp)
# A series at the simulated instrument's fastest rate into the real main window, tab clicks during it.
lumivo_add_e2e_test(e2e_fast_series_tests FastIntervalSeriesEndToEndTest.cpp)
# The instrument-utility dialog at work with a simulated VQ-7700 and a simulated VQ-5500 in one device
# tree, connected to in turn; its six tabs grabbed for each model, offscreen and on a real X server.
lumivo_add_e2e_test(e2e_utility_dialog_tests InstrumentUtilityDialogEndToEndTest.cpp)
lumivo_add_x11_screenshots(e2e_utility_dialog_x11 e2e_utility_dialog_tests "InstrumentUtilityDialogEndToEnd.*"
  e2e-utility-dialog-x11)
if(TEST e2e_utility_dialog_x11)
  set_tests_properties(e2e_utility_dialog_x11 PROPERTIES LABELS "e2e;screenshots"
    TIMEOUT 240)
endif()
# The whole program as a person drives it, on a real X server: one test per fixture, whose cases
# share its one road, run on an X server of its own (offscreen where there is no Xvfb). The
# ThreadSanitizer build runs them too, with the real program's threads on the GUI road.
set(gui_tsan_env "TSAN_OPTIONS=")
if(LUMIVO_TSAN)
  set(gui_tsan_env "TSAN_OPTIONS=suppressions=${LUMIVO_TESTS_DIR}/support/tsan.supp")
endif()
set(gui_depends VQ7700Plugin VQ5500Plugin)
if(TARGET lumivo_manual)
  list(APPEND gui_depends lumivo_manual)
endif()
lumivo_add_gtest(e2e_program_gui_tests NO_DISCOVER
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramGuiTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramGuiSettingsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ProgramGuiManualTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramGuiLanguageTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ProgramGuiInstrumentsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramGuiListTest.cpp
  LIBS LumivoCore VqSim Qt6::Test
  LABELS e2e gui threaded
  DEPENDS ${gui_depends})
if(TARGET lumivo_manual)
  lumivo_test_definitions(e2e_program_gui_tests LUMIVO_MANUAL_BUILT)
endif()
lumivo_test_command(e2e_program_gui_tests gui_command)
list(GET gui_command 0 gui_binary)
if(LUMIVO_X11_RUN)
  set(gui_launch ${LUMIVO_X11_RUN} -s "-screen 0 1920x1200x24 -dpi 96")
  set(gui_platform xcb)
else()
  set(gui_launch)
  set(gui_platform offscreen)
endif()
# Each fixture has per-user, runtime and lock folders of its own, so the fixtures run side by side.
foreach(fixture ModelAGui ModelBGui HangUpGui SilentGui CorruptConditionsGui UnwritableSettingsGui
    MeasureSettingGui MeasureSettingFilesGui InstrumentUtilityGui ManualGui LanguageGui
    InstrumentChangeGui SameSerialGui NoPdfViewerGui HiddenListItemsGui EraseQuestionsGui SyncScanGui
    CloseWhileBusyGui)
  lumivo_test_home(e2e_program_gui_tests/${fixture} fixture_env)
  list(REMOVE_ITEM fixture_env QT_QPA_PLATFORM=offscreen)
  list(JOIN fixture_env ";" fixture_env)
  set(fixture_locale "")
  if(fixture STREQUAL LanguageGui)
    # The program set to Japanese and Chinese while the desktop session is English.
    set(fixture_locale "LANG=en_US.UTF-8;LANGUAGE=en_US;LC_ALL=en_US.UTF-8;")
  endif()
  add_test(NAME e2e_program_gui.${fixture}
    COMMAND ${gui_launch} ${gui_binary} --gtest_filter=${fixture}.*)
  set_tests_properties(e2e_program_gui.${fixture} PROPERTIES
    ENVIRONMENT "${fixture_locale}QT_QPA_PLATFORM=${gui_platform};${fixture_env};${gui_tsan_env}"
    LABELS "e2e;gui;threaded" TIMEOUT 300 RESOURCE_LOCK gui_shots_${fixture})
endforeach()
# The same roads on one CPU, as a one-CPU VM or container runs the program (one_cpu.sh pins the
# test, its X server and the simulated instrument to the first CPU the test may use): ModelAGui's
# start, connection, single and interval measurements, tab clicks, the list saved and copied and
# the quit, and ManualGui's manual button, each idle and ModelAGui's once more beside a busy loop
# on the same CPU. Without the debug log, as a new user runs it. A window that waits for ever (its
# paint behind a job of ours on Qt's pool) ends at the time limit. A fixture's pinned and normal
# entries share its screenshot folder, so they take turns; each has per-user folders of its own.
# The sanitizer builds leave them out: on one CPU their instrumentation would stretch the roads
# past any time limit.
if(NOT LUMIVO_SANITIZE AND NOT LUMIVO_TSAN)
  foreach(pinned ModelAGui ManualGui ModelAGui/busy)
    string(REPLACE "/busy" "" fixture ${pinned})
    set(entry e2e_program_gui_one_cpu.${fixture})
    set(busy)
    if(pinned MATCHES "/busy$")
      set(entry e2e_program_gui_one_cpu_busy.${fixture})
      set(busy --busy)
    endif()
    lumivo_test_home(${entry} fixture_env)
    list(REMOVE_ITEM fixture_env QT_QPA_PLATFORM=offscreen)
    add_test(NAME ${entry}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/one_cpu.sh ${busy} ${gui_launch} ${gui_binary} --gtest_filter=${fixture}.*)
    set_tests_properties(${entry} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=${gui_platform};${fixture_env}"
      LABELS "e2e;gui;onecpu" TIMEOUT 420 RESOURCE_LOCK gui_shots_${fixture})
  endforeach()
endif()
# The real program from outside, as a person uses it, on an X display: started against a fresh
# simulated VQ-7700 (item "program") and through ./run.sh with no display (item "run_sh"), one
# click on Measure, screenshots of the whole screen, the main window closed as a window manager
# does it. Skipped (code 77) where a tool is missing.
find_package(X11 QUIET)
if(X11_FOUND)
  add_executable(e2e_close_window ${CMAKE_CURRENT_LIST_DIR}/CloseWindow.cpp)
  target_link_libraries(e2e_close_window PRIVATE X11::X11)
  set(program_run_driver ${CMAKE_CURRENT_LIST_DIR}/program_run.sh)
  set(program_run_close $<TARGET_FILE:e2e_close_window>)
  # Items "program_sigterm", "program_sighup" and "program_sigint": the same run ended by that
  # signal instead.
  set(program_run_tests e2e_program_run)
  foreach(ending close SIGTERM SIGHUP SIGINT)
    if(ending STREQUAL close)
      set(program_run_test e2e_program_run)
      set(program_run_shots program-run)
    else()
      string(TOLOWER ${ending} ending_name)
      set(program_run_test e2e_program_run_${ending_name})
      set(program_run_shots program-run-${ending_name})
      list(APPEND program_run_tests ${program_run_test})
    endif()
    if(LUMIVO_X11_RUN)
      add_test(NAME ${program_run_test}
        COMMAND ${CMAKE_COMMAND} -E env LUMIVO_RUN_END=${ending} ${LUMIVO_X11_RUN} -s "-screen 0 1280x800x24 -dpi 96"
          bash ${program_run_driver} program ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/screenshots/${program_run_shots}
          ${program_run_close})
    else()
      add_test(NAME ${program_run_test} COMMAND bash -c "echo 'SKIPPED: Xvfb or xauth is not installed'; exit 77")
    endif()
  endforeach()
  # ./run.sh builds and uses build/ of the source tree: only checked from that tree.
  if(CMAKE_BINARY_DIR STREQUAL "${CMAKE_SOURCE_DIR}/build")
    add_test(NAME e2e_run_sh
      COMMAND bash ${program_run_driver} run.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/screenshots/run-sh
        ${program_run_close} ${CMAKE_SOURCE_DIR})
  endif()
  foreach(program_run_test ${program_run_tests} e2e_run_sh)
    if(TEST ${program_run_test})
      set_tests_properties(${program_run_test} PROPERTIES
        LABELS "e2e;gui;threaded" TIMEOUT 600 SKIP_RETURN_CODE 77
        ENVIRONMENT "${gui_tsan_env}")
    endif()
  endforeach()
endif()
# The instrument utility's accessory rows against a simulated VQ-7700 holding accessory data, offscreen
# and on a real X server, whose accessory tab is grabbed in three languages.
lumivo_add_e2e_test(e2e_accessory_rows_tests AccessoryRowsEndToEndTest.cpp)
lumivo_add_x11_screenshots(e2e_accessory_rows_x11 e2e_accessory_rows_tests "AccessoryRowsEndToEnd.*"
  e2e-accessory-rows-x11)
if(TEST e2e_accessory_rows_x11)
  set_tests_properties(e2e_accessory_rows_x11 PROPERTIES LABELS "e2e;screenshots"
    TIMEOUT 240)
endif()
# SIGTERM, SIGINT and SIGHUP at each stretch of the program's use against the simulated VQ-7700:
# the exit within 5 s.
lumivo_add_e2e_test(e2e_termination_tests TerminationEndToEndTest.cpp)
# The same signals sent to the real program, a process of its own, while its GUI thread is held by a
# Qt input plug-in of the tests (gui_hold/) loaded by name: the exit without the GUI thread. Not in
# the ThreadSanitizer build: its runtime runs a handler only when the thread the kernel gave the
# signal to (the main thread) next enters a call it intercepts, and the held thread waits in a bare
# futex for ever, so no handler runs there.
if(NOT LUMIVO_TSAN)
  set(gui_hold_dir ${CMAKE_BINARY_DIR}/tests/qt-plugins)
  add_library(lumivo_gui_hold MODULE ${CMAKE_CURRENT_LIST_DIR}/gui_hold/GuiHoldPlugin.cpp)
  target_link_libraries(lumivo_gui_hold PRIVATE Qt6::Gui)
  set_target_properties(lumivo_gui_hold PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${gui_hold_dir}/generic)
  lumivo_add_gtest(e2e_stuck_gui_termination_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/StuckGuiTerminationTest.cpp
    LIBS LumivoCore VqSim
    LABELS e2e threaded
    DEPENDS Lumivo VQ7700Plugin VQ5500Plugin lumivo_gui_hold
    TIMEOUT 240
    LOCK e2e_stuck_gui_termination_tests_folders)
  lumivo_test_definitions(e2e_stuck_gui_termination_tests GUI_HOLD_PLUGIN_DIR="${gui_hold_dir}")
endif()
