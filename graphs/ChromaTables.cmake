# The CIE 1931 2° and 1964 10° observers at 360 .. 830 nm for the chromaticity diagram, generated
# from the tables that the colour library is built from (chromalyx/data/). A blank field reads 0.
set(chroma_tables_cpp ${CMAKE_BINARY_DIR}/graphs/ChromaObserverTables.cpp)
set(chroma_table_rows "")
foreach(observer 1931_2deg 1964_10deg)
  set(csv ${CMAKE_SOURCE_DIR}/chromalyx/data/cie${observer}.csv)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${csv})
  file(STRINGS ${csv} rows)
  set(body "")
  set(expected 360)
  foreach(row ${rows})
    if(row STREQUAL "nm,x,y,z")
      continue()
    endif()
    if(NOT row MATCHES "^([0-9]+),([0-9.eE+-]*),([0-9.eE+-]*),([0-9.eE+-]*)\r?$")
      message(FATAL_ERROR "${csv}: unreadable row \"${row}\"")
    endif()
    set(nm ${CMAKE_MATCH_1})
    set(values "")
    foreach(index 2 3 4)
      set(field "${CMAKE_MATCH_${index}}")
      if(field STREQUAL "")
        set(field 0)
      endif()
      string(APPEND values "${field}, ")
    endforeach()
    if(nm LESS 360 OR nm GREATER 830)
      continue()
    endif()
    if(NOT nm EQUAL expected)
      message(FATAL_ERROR "${csv}: ${expected} nm expected, found ${nm} nm")
    endif()
    string(APPEND body "    {${values}${nm}},\n")
    math(EXPR expected "${expected} + 1")
  endforeach()
  if(NOT expected EQUAL 831)
    message(FATAL_ERROR "${csv}: expected rows from 360 to 830 nm, the last is ${expected} - 1 nm")
  endif()
  set(chroma_rows_${observer} "${body}")
endforeach()
file(CONFIGURE OUTPUT ${chroma_tables_cpp} CONTENT
"// Generated from chromalyx/data/cie1931_2deg.csv and cie1964_10deg.csv.
#include \"graphs/ChromaTables.h\"

namespace Chroma {
const std::array<CmfRow, kObserverRows> Cie1931Table = {{
${chroma_rows_1931_2deg}}};
const std::array<CmfRow, kObserverRows> Cie1964Table = {{
${chroma_rows_1964_10deg}}};
} // namespace Chroma
")
target_sources(LumivoCore PRIVATE ${chroma_tables_cpp})
