# The device search over USB device trees, with a scripted model helper and fake transports.
lumivo_add_gtest(plugin_discovery_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DiscoveryTest.cpp
  LIBS VQ7700Core lumivo_test_pty LABELS unit threaded)
