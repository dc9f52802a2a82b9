lumivo_add_gtest(app_creator_tests QT LABELS unit threaded SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ActionCreatorTest.cpp)
lumivo_add_gtest(app_store_signals_tests QT LABELS unit threaded SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/StoreSignalsTest.cpp)
lumivo_add_gtest(app_middleware_tests QT LABELS unit threaded SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MiddlewareTest.cpp)
lumivo_add_gtest(app_routing_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/UseCaseRouterTest.cpp)
lumivo_add_gtest(app_action_compressor_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActionCompressorTest.cpp)
