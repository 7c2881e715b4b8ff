# Read by cpack in a cross build (CPACK_PROJECT_CONFIG_FILE): dpkg-shlibdeps,
# which cpack runs on the program, looks its libraries up in the multiarch
# folders and symbols files of the architecture packed for, not this machine's.
set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
