# The record of what the pictures in docs/ show: the files that define the windows' look (their
# forms, style sheet, texts, images and fonts), each with its SHA-256, and each picture with its
# own, in docs/pictures.stamp.
#   cmake -DMODE=write -DROOT=<source tree> -P tools/doc-pictures.cmake   after tools/doc-pictures.sh
#   cmake -DMODE=check -DROOT=<source tree> -P tools/doc-pictures.cmake   fails, naming what changed,
#       when a picture was taken from other windows than those of the tree, or is not the one recorded.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT MODE MATCHES "^(write|check)$")
  message(FATAL_ERROR "usage: cmake -DMODE=write|check -DROOT=<source tree> -P doc-pictures.cmake")
endif()
set(stamp_file ${ROOT}/docs/pictures.stamp)

file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/views/*.ui ${ROOT}/resources/stylesheet/* ${ROOT}/resources/lang/*.tsv
     ${ROOT}/resources/images/* ${ROOT}/resources/font/*)
file(GLOB_RECURSE pictures RELATIVE ${ROOT} ${ROOT}/docs/manual/images/*.png ${ROOT}/docs/screenshots/*.png)
list(SORT sources)
list(SORT pictures)
set(now "")
foreach(kind source picture)
  foreach(path ${${kind}s})
    file(SHA256 ${ROOT}/${path} hash)
    string(APPEND now "${kind} ${hash} ${path}\n")
  endforeach()
endforeach()

if(MODE STREQUAL "write")
  file(WRITE ${stamp_file}.tmp
       "# Written by tools/doc-pictures.sh: the windows' sources the pictures were taken from, and the pictures.\n${now}")
  file(RENAME ${stamp_file}.tmp ${stamp_file})
  return()
endif()

if(NOT EXISTS ${stamp_file})
  message(FATAL_ERROR "${stamp_file} is missing: run tools/doc-pictures.sh")
endif()
file(STRINGS ${stamp_file} recorded REGEX "^(source|picture) ")
string(REGEX REPLACE "\n$" "" now_lines "${now}")
string(REPLACE "\n" ";" now_lines "${now_lines}")
set(differences "")
foreach(line ${recorded})
  if(NOT line IN_LIST now_lines)
    string(REGEX REPLACE "^[a-z]+ [0-9a-f]+ " "" path "${line}")
    string(APPEND differences "  changed or gone since the pictures were taken: ${path}\n")
  endif()
endforeach()
foreach(line ${now_lines})
  if(NOT line IN_LIST recorded)
    string(REGEX REPLACE "^[a-z]+ [0-9a-f]+ " "" path "${line}")
    string(APPEND differences "  not what the pictures were taken from: ${path}\n")
  endif()
endforeach()
if(differences)
  message(FATAL_ERROR "The pictures in docs/ do not show the current windows:\n${differences}"
                      "Take them anew with tools/doc-pictures.sh and commit docs/.")
endif()
message(STATUS "The pictures in docs/ show the current windows.")
