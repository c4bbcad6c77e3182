# Debian packages: tempest3 (the program), libcvwire50-5 (the shared library)
# and libcvwire50-dev (headers, CMake and pkg-config files). The two products
# have versions of their own, so one cpack run makes one product's packages:
#   cpack -D TEMPEST_PACKAGE=tempest3    or    cpack -D TEMPEST_PACKAGE=cvwire50
# (scripts/package.sh runs both from a build configured with the prefix /usr).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tempest3)
set(CPACK_PACKAGE_CONTACT "Tempest III developers <tempest3@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tempest3.example.org/")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/cpack_product.cmake")

if(TARGET tempest3)
  set(CPACK_TEMPEST3_VERSION ${PROJECT_VERSION})
endif()
set(CPACK_DEBIAN_TEMPEST3_PACKAGE_NAME tempest3)
set(CPACK_DEBIAN_TEMPEST3_PACKAGE_SECTION misc)
set(CPACK_COMPONENT_TEMPEST3_DESCRIPTION "CPU and display benchmark with a German user interface
 Tempest III runs two fixed suites of workloads, the CPU-Test and the
 Systemtest, and scores them in teps. It shows the processor, its clock,
 memory and load, keeps the user's records and compares them in an online
 ranking.")

if(TARGET cvwire50)
  get_target_property(CPACK_CVWIRE50_VERSION cvwire50 VERSION)
  set(CPACK_DEBIAN_CVWIRE50_RUNTIME_PACKAGE_NAME libcvwire50-5)
  set(CPACK_DEBIAN_CVWIRE50_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_COMPONENT_CVWIRE50_RUNTIME_DESCRIPTION "event-driven internet-protocol components (shared library)
 cvwire50 offers a TCP socket component with blocking-style operations that
 keep the caller's message pump running, clients for FTP, HTTP, SMTP, POP3,
 NNTP, Time, DayTime, Echo and Finger, a multi-threaded TCP server, UDP, and
 UU, Base64, MIME and URL encoders.")
  set(CPACK_DEBIAN_CVWIRE50_DEVELOPMENT_PACKAGE_NAME libcvwire50-dev)
  set(CPACK_DEBIAN_CVWIRE50_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_COMPONENT_CVWIRE50_DEVELOPMENT_DEPENDS cvwire50_runtime)
  set(CPACK_COMPONENT_CVWIRE50_DEVELOPMENT_DESCRIPTION "event-driven internet-protocol components (development files)
 The headers of cvwire50, its CMake package (find_package(cvwire50 5)) and
 its pkg-config file.")
endif()

include(CPack)
