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
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/cpack_product.cmake")

# Debian wants a copyright file and a changelog in every package's doc folder.
include(GNUInstallDirs)
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(debian_docs "")
function(add_debian_docs component package version)
  set(folder "${CMAKE_BINARY_DIR}/debian/${package}")
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/changelog.Debian.in" "${folder}/changelog" @ONLY)
  add_custom_command(OUTPUT "${folder}/changelog.gz"
    COMMAND gzip -9nkf changelog
    WORKING_DIRECTORY "${folder}"
    DEPENDS "${folder}/changelog")
  set(debian_docs ${debian_docs} "${folder}/changelog.gz" PARENT_SCOPE)
  set(doc "${CMAKE_INSTALL_DATADIR}/doc/${package}")
  install(FILES "${folder}/changelog.gz" DESTINATION "${doc}" COMPONENT ${component})
  install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${doc}" RENAME copyright COMPONENT ${component})
endfunction()

if(TARGET tempest3)
  set(CPACK_TEMPEST3_VERSION ${PROJECT_VERSION})
  add_debian_docs(tempest3 tempest3 ${CPACK_TEMPEST3_VERSION})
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
  add_debian_docs(cvwire50_runtime libcvwire50-5 ${CPACK_CVWIRE50_VERSION})
  add_debian_docs(cvwire50_development libcvwire50-dev ${CPACK_CVWIRE50_VERSION})
  set(CPACK_DEBIAN_CVWIRE50_RUNTIME_PACKAGE_NAME libcvwire50-5)
  set(CPACK_DEBIAN_CVWIRE50_RUNTIME_PACKAGE_SECTION libs)
  # dpkg runs ldconfig once for all packages that ask for it.
  set(CPACK_DEBIAN_CVWIRE50_RUNTIME_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/debian/libcvwire50-5/triggers")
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

add_custom_target(debian_docs ALL DEPENDS ${debian_docs})

include(CPack)
