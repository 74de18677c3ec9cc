# The services' dependencies built for Windows from Debian's source packages,
# prepared by scripts/probar-windows.sh under QUENDAL_DEPENDENCIAS_WINDOWS:
#   sqlite/sqlite3.c            the SQLite amalgamation made from its source tree
#   fuentes/icu/                ICU's tree; datos/icudt.S its data as assembly
#   fuentes/libharu/            libharu's tree
#   fuentes/cpp-httplib/        cpp-httplib's tree (httplib.h)
#   openssl/                    OpenSSL's libcrypto.a and headers (built by its own make)
# Each becomes a target with the name the Linux build gets from pkg-config or
# find_package, so the rest of the build does not know which one it links.
include_guard(GLOBAL)
enable_language(C)
enable_language(ASM)

set(DEP ${QUENDAL_DEPENDENCIAS_WINDOWS})
set(FUENTES ${DEP}/fuentes)
# Dependencies are not ours to warn about, and a lighter optimisation builds them faster.
set(QUENDAL_DEP_OPCIONES -O1 -w)

# SQLite: the same compile options as Debian's library where they change behaviour.
add_library(quendal_dep_sqlite3 STATIC ${DEP}/sqlite/sqlite3.c)
target_include_directories(quendal_dep_sqlite3 SYSTEM PUBLIC ${DEP}/sqlite)
target_compile_definitions(quendal_dep_sqlite3 PRIVATE SQLITE_ENABLE_FTS5 SQLITE_ENABLE_JSON1
  SQLITE_ENABLE_COLUMN_METADATA SQLITE_ENABLE_DBSTAT_VTAB SQLITE_ENABLE_RTREE
  SQLITE_ENABLE_FTS4 SQLITE_ENABLE_MATH_FUNCTIONS SQLITE_USE_URI=1 SQLITE_THREADSAFE=1
  SQLITE_SECURE_DELETE SQLITE_ENABLE_UNLOCK_NOTIFY SQLITE_DEFAULT_RECURSIVE_TRIGGERS
  SQLITE_LIKE_DOESNT_MATCH_BLOBS SQLITE_MAX_VARIABLE_NUMBER=250000)
target_compile_options(quendal_dep_sqlite3 PRIVATE ${QUENDAL_DEP_OPCIONES})
add_library(PkgConfig::SQLITE3 ALIAS quendal_dep_sqlite3)

# ICU: the common and i18n libraries, linked statically, with the whole data
# table of Debian's ICU as one object (genccode's assembly).
set(ICU ${FUENTES}/icu/source)
file(STRINGS ${ICU}/common/sources.txt icu_comun)
file(STRINGS ${ICU}/i18n/sources.txt icu_i18n)
list(TRANSFORM icu_comun PREPEND ${ICU}/common/)
list(TRANSFORM icu_i18n PREPEND ${ICU}/i18n/)
add_library(quendal_dep_icu STATIC ${icu_comun} ${icu_i18n} ${DEP}/datos/icudt.S)
target_include_directories(quendal_dep_icu SYSTEM PUBLIC ${ICU}/common ${ICU}/i18n)
target_include_directories(quendal_dep_icu PRIVATE ${ICU}/common ${ICU}/i18n)
target_compile_definitions(quendal_dep_icu PUBLIC U_STATIC_IMPLEMENTATION
  PRIVATE U_COMMON_IMPLEMENTATION U_I18N_IMPLEMENTATION U_ENABLE_DYLOAD=0)
target_compile_options(quendal_dep_icu PRIVATE ${QUENDAL_DEP_OPCIONES})
set_source_files_properties(${icu_comun} ${icu_i18n} PROPERTIES COMPILE_OPTIONS "-std=c++17")
target_link_libraries(quendal_dep_icu PUBLIC advapi32)
add_library(PkgConfig::ICU ALIAS quendal_dep_icu)

# OpenSSL's libcrypto (static) and what it needs from Windows.
add_library(OpenSSL::Crypto STATIC IMPORTED GLOBAL)
set_target_properties(OpenSSL::Crypto PROPERTIES
  IMPORTED_LOCATION ${DEP}/openssl/libcrypto.a
  INTERFACE_INCLUDE_DIRECTORIES ${DEP}/openssl/include
  INTERFACE_LINK_LIBRARIES "ws2_32;crypt32;bcrypt;user32;advapi32")

# libharu with zlib (Debian's libz-mingw-w64-dev), without PNG images.
set(HARU ${FUENTES}/libharu)
file(GLOB haru_fuentes ${HARU}/src/*.c)
set(haru_config ${DEP}/datos/hpdf_config.h)
file(WRITE ${haru_config}.nuevo
  "#define LIBHPDF_HAVE_LIBZ 1\n#define LIBHPDF_HAVE_NOPNGLIB 1\n#define HPDF_NOPNGLIB 1\n"
  "#define LIBHPDF_HAVE_STDLIB_H 1\n#define LIBHPDF_HAVE_STRING_H 1\n"
  "#define LIBHPDF_HAVE_STDINT_H 1\n#define LIBHPDF_STDC_HEADERS 1\n")
file(COPY_FILE ${haru_config}.nuevo ${haru_config} ONLY_IF_DIFFERENT)
add_library(quendal_dep_hpdf STATIC ${haru_fuentes})
target_include_directories(quendal_dep_hpdf SYSTEM PUBLIC ${HARU}/include ${DEP}/datos)
target_compile_options(quendal_dep_hpdf PRIVATE ${QUENDAL_DEP_OPCIONES})
find_library(QUENDAL_ZLIB_MINGW NAMES libz.a z REQUIRED)
target_link_libraries(quendal_dep_hpdf PRIVATE ${QUENDAL_ZLIB_MINGW})
set(HPDF_LIBRARY quendal_dep_hpdf)
set(HPDF_INCLUDE_DIR ${HARU}/include)

# cpp-httplib, header only, on Winsock.
add_library(quendal_dep_httplib INTERFACE)
target_include_directories(quendal_dep_httplib SYSTEM INTERFACE ${FUENTES}/cpp-httplib)
target_link_libraries(quendal_dep_httplib INTERFACE ws2_32 crypt32)
add_library(PkgConfig::CPP_HTTPLIB ALIAS quendal_dep_httplib)

# GoogleTest from Debian's sources (/usr/src/googletest).
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()
set(GTest_FOUND TRUE)

# The country names (iso-codes) a Windows program reads from share\ beside it.
foreach(archivo iso-codes/json/iso_3166-1.json locale/es/LC_MESSAGES/iso_3166-1.mo)
  get_filename_component(carpeta ${archivo} DIRECTORY)
  file(COPY /usr/share/${archivo} DESTINATION ${CMAKE_BINARY_DIR}/tests/share/${carpeta})
endforeach()
