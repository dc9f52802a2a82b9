# The sources a package is made from, recorded with the version they were released as: a package
# whose files differ carries a version of its own. packaging/package-sources.sha256 holds the
# version (the newest changelog entry's) and the SHA-256 of every file of the checkout that goes
# into the package or into what the build makes of it (in sha256sum's form); everything but the
# tests, the benchmarks and the development tools listed below, so that a new folder counts until
# it is listed. Read from the checkout's tracked files (git ls-files), as they are on disk.
#
#   cmake -P packaging/package_sources.cmake          fails when the files differ from the record, or
#                                                      the record is of another version than the changelog's
#   cmake -DRECORD=ON -P packaging/package_sources.cmake
#                                                      records the files for the changelog's version;
#                                                      with the files changed, only for a new version
#                                                      (FORCE=ON: the version is not released yet)
# Prints "SKIPPED: ..." where the sources are not a git checkout.
cmake_minimum_required(VERSION 3.25)
get_filename_component(source ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(record_file ${CMAKE_CURRENT_LIST_DIR}/package-sources.sha256)
set(record_name packaging/package-sources.sha256)
# Never in the package nor read by the build of what it holds.
set(unpackaged
    "^tests/" "^bench/" "^\\.ci/" "^\\.gitignore$" "^run\\.sh$" "^test\\.sh$"
    "^docs/ARCHITECTURE\\.md$" "^docs/pictures\\.stamp$" "^docs/screenshots/"
    "^tools/(contact-sheets\\.sh|deps\\.sh|doc-pictures\\.(cmake|sh)|fuzz\\.sh|test-batches\\.cmake|with-xvfb\\.sh)$"
    "^tools/font/make_se_font\\.py$" "^${record_name}$")

include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
lumivo_read_changelog(${CMAKE_CURRENT_LIST_DIR}/changelog)
set(version ${LUMIVO_CHANGELOG_VERSION})

find_program(git_program git)
if(NOT git_program OR NOT EXISTS ${source}/.git)
  message("SKIPPED: ${source} is not a git checkout: its packaged sources are not compared with ${record_name}")
  return()
endif()
# One path a line, unquoted but for those with a line break, a quote or a backslash in their name.
execute_process(COMMAND ${git_program} -c core.quotePath=off -C ${source} ls-files --cached
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "git ls-files failed in ${source}")
endif()
if(listing MATCHES "(^|\n)\"" OR listing MATCHES ";")
  message(FATAL_ERROR "a tracked path of ${source} has a quote, a backslash, a line break or a semicolon in its name")
endif()
string(REPLACE "\n" ";" paths "${listing}")
list(SORT paths)
set(lines)
foreach(path IN LISTS paths)
  if(path STREQUAL "")
    continue()
  endif()
  set(skip FALSE)
  foreach(pattern IN LISTS unpackaged)
    if(path MATCHES "${pattern}")
      set(skip TRUE)
      break()
    endif()
  endforeach()
  # A tracked file deleted from the working tree is a change like any other.
  if(skip)
    continue()
  endif()
  if(IS_SYMLINK ${source}/${path})
    file(READ_SYMLINK ${source}/${path} target)
    string(SHA256 digest "${target}")
  elseif(EXISTS ${source}/${path})
    file(SHA256 ${source}/${path} digest)
  else()
    set(digest "deleted")
  endif()
  list(APPEND lines "${digest}  ${path}")
endforeach()
list(LENGTH lines count)
string(JOIN "\n" manifest ${lines})
set(manifest "# lumivo ${version}\n${manifest}\n")

set(recorded "")
set(recorded_version "")
if(EXISTS ${record_file})
  file(READ ${record_file} recorded)
  if(recorded MATCHES "^# lumivo ([^\n]+)\n")
    set(recorded_version ${CMAKE_MATCH_1})
  endif()
endif()

# The paths whose digest differs between two manifests, or that only one of them has.
function(lumivo_changed_paths out old new)
  string(REPLACE "\n" ";" old_lines "${old}")
  string(REPLACE "\n" ";" new_lines "${new}")
  list(FILTER old_lines EXCLUDE REGEX "^#|^$")
  list(FILTER new_lines EXCLUDE REGEX "^#|^$")
  set(only_old ${old_lines})
  list(REMOVE_ITEM only_old ${new_lines})
  set(only_new ${new_lines})
  list(REMOVE_ITEM only_new ${old_lines})
  set(changed)
  foreach(line IN LISTS only_old only_new)
    string(REGEX REPLACE "^[^ ]+  " "" path "${line}")
    list(APPEND changed ${path})
  endforeach()
  list(REMOVE_DUPLICATES changed)
  set(${out} ${changed} PARENT_SCOPE)
endfunction()

if(RECORD)
  if(recorded_version STREQUAL version AND NOT recorded STREQUAL manifest AND NOT FORCE)
    lumivo_changed_paths(changed "${recorded}" "${manifest}")
    list(JOIN changed ", " changed)
    message(FATAL_ERROR "${record_name} holds other files for ${version} (${changed}): a package of these "
                        "would carry the version of another. Add a changelog entry of a new version first "
                        "(FORCE=ON records them for ${version} when it is not released yet).")
  endif()
  file(WRITE ${record_file}.tmp "${manifest}")
  file(RENAME ${record_file}.tmp ${record_file})
  message(STATUS "${record_name}: ${count} packaged files recorded for ${version}")
  return()
endif()

if(recorded_version STREQUAL "")
  message(FATAL_ERROR "${record_name} is missing or has no version line: record the packaged files with "
                      "cmake -DRECORD=ON -P packaging/package_sources.cmake")
endif()
if(NOT recorded_version STREQUAL version)
  message(FATAL_ERROR "${record_name} is of ${recorded_version}, the newest changelog entry of ${version}: "
                      "record the packaged files for ${version} (cmake -DRECORD=ON -P packaging/package_sources.cmake)")
endif()
if(NOT recorded STREQUAL manifest)
  lumivo_changed_paths(changed "${recorded}" "${manifest}")
  list(LENGTH changed changed_count)
  list(SUBLIST changed 0 20 shown)
  list(JOIN shown "\n  " shown)
  message(FATAL_ERROR "${changed_count} packaged files differ from those released as ${version}:\n  ${shown}\n"
                      "A package of them needs a version of its own: add a changelog entry of a new version "
                      "(packaging/changelog) and record the files for it (cmake -DRECORD=ON -P packaging/package_sources.cmake).")
endif()
message(STATUS "the ${count} packaged files are those recorded for ${version}")
