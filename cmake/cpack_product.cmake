# Read by cpack: picks the components and the version of the product named by
# -D TEMPEST_PACKAGE (see packaging.cmake).
if(TEMPEST_PACKAGE STREQUAL "tempest3" AND CPACK_TEMPEST3_VERSION)
  set(CPACK_COMPONENTS_ALL tempest3)
  set(CPACK_PACKAGE_VERSION "${CPACK_TEMPEST3_VERSION}")
elseif(TEMPEST_PACKAGE STREQUAL "cvwire50" AND CPACK_CVWIRE50_VERSION)
  set(CPACK_COMPONENTS_ALL cvwire50_runtime cvwire50_development)
  set(CPACK_PACKAGE_VERSION "${CPACK_CVWIRE50_VERSION}")
else()
  message(FATAL_ERROR "Name a product of this build: cpack -D TEMPEST_PACKAGE=tempest3 or cvwire50")
endif()
