# Resources compiled into LumivoCore.
include(${CMAKE_CURRENT_LIST_DIR}/lang/texts.cmake)

# Style sheets and images.
file(GLOB_RECURSE lumivo_look_files CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/stylesheet/*.qss ${CMAKE_CURRENT_LIST_DIR}/images/*.svg
     ${CMAKE_CURRENT_LIST_DIR}/images/*.png ${CMAKE_CURRENT_LIST_DIR}/font/*.ttf)
qt_add_resources(LumivoCore lumivo_look
  PREFIX /
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${lumivo_look_files})
include(${CMAKE_CURRENT_LIST_DIR}/lab.cmake)
