# The SystemC library as g++ links a generated model against it:
# systemc_cflags and systemc_libs (for the release build's end-to-end runs).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(SYSTEMC QUIET systemc)
endif()
set(systemc_libs "-lsystemc")
if(SYSTEMC_FOUND AND SYSTEMC_LIBRARY_DIRS)
  set(systemc_libs "-L${SYSTEMC_LIBRARY_DIRS} -lsystemc")
endif()
string(REPLACE ";" " " systemc_cflags "${SYSTEMC_CFLAGS}")
