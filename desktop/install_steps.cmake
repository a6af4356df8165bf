# Steps of `cmake --install` that depend on the prefix given at install time.
# Included by the install script with VODARIS_CREATED set to the file that
# lists what an install created besides the files of install_manifest.txt:
# folders that did not exist before, and the files of the databases it built.
# scripts/uninstall.sh removes those files, and those folders once empty.

# The prefix as an absolute path: entries and launchers name the programs by it.
get_filename_component(vodaris_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
if(vodaris_prefix MATCHES "[\n\r]")
  message(FATAL_ERROR "The install prefix must not contain a line break")
endif()
set(vodaris_destdir "$ENV{DESTDIR}")

function(vodaris_note_created paths)
  if(NOT paths)
    return()
  endif()
  set(known "")
  if(EXISTS "${VODARIS_CREATED}")
    # The paths are bytes of UTF-8: without the encoding, file(STRINGS) takes
    # the bytes of a national letter for no text and splits a path there.
    file(STRINGS "${VODARIS_CREATED}" known ENCODING UTF-8)
  endif()
  list(APPEND known ${paths})
  list(REMOVE_DUPLICATES known)
  list(JOIN known "\n" text)
  file(WRITE "${VODARIS_CREATED}" "${text}\n")
endfunction()

# Notes the folders under the prefix that the coming install steps will create.
# A staged install (DESTDIR) is a package's business: nothing is noted.
function(vodaris_note_new_dirs)
  if(vodaris_destdir)
    return()
  endif()
  set(created "")
  foreach(rel IN LISTS ARGV)
    set(dir "${vodaris_prefix}/${rel}")
    while(NOT IS_DIRECTORY "${dir}")
      list(APPEND created "${dir}")
      get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
  endforeach()
  vodaris_note_created("${created}")
endfunction()

# A path as one argument of a desktop entry's Exec key, with the entry's own
# escaping of backslashes and the doubling of "%". It is quoted only where it
# holds one of the reserved characters of desktop entries:
# xdg-utils (1.1.3) looks for a quoted program as it stands, quotes and all,
# finds none, and passes over the entry, so a path with national letters
# (/home/marić/.local) stays unquoted.
function(vodaris_exec_argument path out)
  set(arg "${path}")
  if(arg MATCHES "[ \t\n\"'\\\\<>~|&;$*?#()`]")
    foreach(c "\\" "\"" "`" "$")
      string(REPLACE "${c}" "\\${c}" arg "${arg}")
    endforeach()
    set(arg "\"${arg}\"")
  endif()
  string(REPLACE "\\" "\\\\" arg "${arg}")
  string(REPLACE "%" "%%" arg "${arg}")
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()

# A path as one word of a POSIX shell command.
function(vodaris_shell_word path out)
  string(REPLACE "'" "'\\''" word "${path}")
  set(${out} "'${word}'" PARENT_SCOPE)
endfunction()

# Installs TEMPLATE, configured for the installed program PROGRAM (its path
# under the prefix), as DEST/NAME; TYPE is FILE or PROGRAM.
function(vodaris_install_configured template program dest name type)
  set(path "${vodaris_prefix}/${program}")
  vodaris_exec_argument("${path}" VODARIS_EXEC)
  vodaris_shell_word("${path}" VODARIS_SHELL_PATH)
  set(staged "${VODARIS_STAGING}/${dest}/${name}")
  configure_file("${template}" "${staged}" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${dest}" TYPE ${type} FILES "${staged}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

# Brings a database up to date with what was installed into FOLDER: TOOL reads
# the folder and writes its cache files there. What the tool newly creates is
# noted, so that an uninstall removes it with the rest.
function(vodaris_refresh_database tool folder)
  find_program(vodaris_tool_${tool} ${tool})
  if(vodaris_destdir OR NOT vodaris_tool_${tool})
    return()
  endif()
  set(dir "${vodaris_prefix}/${folder}")
  file(GLOB_RECURSE before LIST_DIRECTORIES true "${dir}/*")
  execute_process(COMMAND "${vodaris_tool_${tool}}" ${ARGN} "${dir}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(WARNING "${tool} ${dir} failed (${status})")
  endif()
  file(GLOB_RECURSE after LIST_DIRECTORIES true "${dir}/*")
  if(before)
    list(REMOVE_ITEM after ${before})
  endif()
  vodaris_note_created("${after}")
endfunction()

# Makes the program of the desktop id ID the one that opens files of the
# type MIME: a line in the prefix's list of default programs (mimeapps.list,
# which the desktops read from every data folder), unless the list already
# names one there. Without it a desktop opens such a file with whichever of
# the entries that take the type comes first in its cache. The list is the
# user's as much as ours: scripts/uninstall.sh takes out only this line.
function(vodaris_set_default_application mime id)
  set(list "${vodaris_destdir}${vodaris_prefix}/share/applications/mimeapps.list")
  set(group "[Default Applications]")
  set(text "")
  if(EXISTS "${list}")
    file(READ "${list}" text)
  endif()
  string(FIND "${text}" "${group}\n" at)
  if(at EQUAL -1)
    if(text AND NOT text MATCHES "\n$")
      string(APPEND text "\n")
    endif()
    string(APPEND text "${group}\n${mime}=${id};\n")
  else()
    string(LENGTH "${group}\n" length)
    math(EXPR body "${at} + ${length}")
    string(SUBSTRING "${text}" 0 ${body} head)
    string(SUBSTRING "${text}" ${body} -1 rest)
    string(FIND "${rest}" "\n[" next)
    string(SUBSTRING "${rest}" 0 ${next} section)
    if(section MATCHES "(^|\n)${mime}[ \t]*=")
      return()
    endif()
    set(text "${head}${mime}=${id};\n${rest}")
  endif()
  file(WRITE "${list}" "${text}")
endfunction()
