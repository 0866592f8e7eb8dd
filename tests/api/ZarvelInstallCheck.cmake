# Installs the build into a scratch prefix and builds two clients against the
# installed files only: a C program through pkg-config and a C++ program
# through find_package(Zarvel); both call the library and must succeed.
#
# Expects BUILD_DIR, WORK_DIR, LIBDIR, CXX, GENERATOR, VERSION and (possibly
# empty) SANITIZER_FLAGS, a list of the flags the library was built with.
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${output}")
  endif()
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

string(REGEX MATCH "^[0-9]+" major "${VERSION}")
foreach(file
    include/zarvel.h
    ${LIBDIR}/libzarvel.so
    ${LIBDIR}/libzarvel.so.${major}
    ${LIBDIR}/libzarvel.so.${VERSION}
    ${LIBDIR}/pkgconfig/zarvel.pc
    ${LIBDIR}/cmake/Zarvel/ZarvelConfig.cmake
    ${LIBDIR}/cmake/Zarvel/ZarvelConfigVersion.cmake
    ${LIBDIR}/cmake/Zarvel/ZarvelTargets.cmake)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# A client in C: the header must be valid C, and pkg-config must find it all.
file(WRITE ${WORK_DIR}/client.c [[
#include <zarvel.h>
#include <string.h>
int main(void) {
  int32_t id = ZarvelCreateLibrary();
  const char* version = ZarvelLibraryVersion(id);
  int ok = id != 0 && version != NULL && strcmp(version, ZARVEL_VERSION) == 0 &&
           ZarvelStringResultLength(id) == (int32_t)strlen(ZARVEL_VERSION) &&
           ZarvelReleaseLibrary(id) == 1;
  return ok ? 0 : 1;
}
]])
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run(pkg-config --modversion zarvel)
string(STRIP "${run_output}" pc_version)
if(NOT pc_version STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config gives version '${pc_version}', not ${VERSION}")
endif()
run(pkg-config --cflags --libs zarvel)
separate_arguments(pc_flags UNIX_COMMAND "${run_output}")
run(${CXX} -x c -std=c99 -Wall -Wextra -Wpedantic -Werror ${SANITIZER_FLAGS}
    ${WORK_DIR}/client.c -x none ${pc_flags} -Wl,-rpath,${prefix}/${LIBDIR} -o ${WORK_DIR}/client_c)
run(${WORK_DIR}/client_c)

# A client in C++ through the CMake package.
file(MAKE_DIRECTORY ${WORK_DIR}/cmake-client)
file(WRITE ${WORK_DIR}/cmake-client/CMakeLists.txt [[
cmake_minimum_required(VERSION 3.20)
project(ZarvelClient CXX)
find_package(Zarvel @VERSION@ REQUIRED)
add_executable(client client.cpp)
target_compile_options(client PRIVATE -Wall -Wextra -Wpedantic -Werror)
target_link_libraries(client PRIVATE Zarvel::zarvel)
]])
file(READ ${WORK_DIR}/cmake-client/CMakeLists.txt text)
string(CONFIGURE "${text}" text @ONLY)
file(WRITE ${WORK_DIR}/cmake-client/CMakeLists.txt "${text}")
file(WRITE ${WORK_DIR}/cmake-client/client.cpp [[
#include <zarvel.h>
#include <string_view>
int main() {
  static_assert(noexcept(ZarvelCreateLibrary()));
  const int32_t id = ZarvelCreateLibrary();
  const bool ok = id != 0 && std::string_view(ZarvelLibraryVersion(id)) == ZARVEL_VERSION &&
                  ZarvelReleaseLibrary(id) == 1 && ZarvelLibraryVersion(id) == nullptr;
  return ok ? 0 : 1;
}
]])
list(JOIN SANITIZER_FLAGS " " flags)
run(${CMAKE_COMMAND} -S ${WORK_DIR}/cmake-client -B ${WORK_DIR}/cmake-client/build -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_EXE_LINKER_FLAGS=${flags}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-client/build)
run(${WORK_DIR}/cmake-client/build/client)

file(REMOVE_RECURSE ${WORK_DIR})
