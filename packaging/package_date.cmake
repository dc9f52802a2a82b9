# Read by cpack before it packs: the package's time stamps are SOURCE_DATE_EPOCH, the build's
# (packaging/changelog's date) unless cpack's environment sets one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_LUMIVO_SOURCE_DATE_EPOCH}")
endif()
