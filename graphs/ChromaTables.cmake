# The CIE 1931 2° and 1964 10° observers at 360 .. 830 nm for the chromaticity diagram, generated
# from the tables that the colour library is built from (chromalyx/data/).
include(${CMAKE_SOURCE_DIR}/chromalyx/data/CieCsv.cmake)
set(chroma_tables_cpp ${CMAKE_BINARY_DIR}/graphs/ChromaObserverTables.cpp)
foreach(observer 1931_2deg 1964_10deg)
  cie_csv_read(${CMAKE_SOURCE_DIR}/chromalyx/data/cie${observer}.csv 360 830 cmf)
  set(body "")
  foreach(index RANGE 470)
    list(GET cmf_x ${index} x)
    list(GET cmf_y ${index} y)
    list(GET cmf_z ${index} z)
    math(EXPR nm "360 + ${index}")
    string(APPEND body "    {${x}, ${y}, ${z}, ${nm}},\n")
  endforeach()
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
