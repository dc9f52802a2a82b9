# Resources compiled into LumivoCore.
include(${CMAKE_CURRENT_LIST_DIR}/lang/texts.cmake)
