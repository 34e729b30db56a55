# Read by cpack when it runs (CPACK_PROJECT_CONFIG_FILE): the package's description, which the
# build makes from the table of formats, so CMake can't read it when it configures.
file(READ "${CPACK_QUERNWICK_DESCRIPTION_FILE}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
