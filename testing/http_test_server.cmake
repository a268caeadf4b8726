# The loopback HTTP server of the tests, on cpp-httplib (Debian builds it as a shared library whose header needs the
# same feature definitions; pkg-config gives both).
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_sources(rovanta_testing PRIVATE ${CMAKE_CURRENT_LIST_DIR}/http_test_server.cpp)
target_link_libraries(rovanta_testing PRIVATE PkgConfig::CPPHTTPLIB)
