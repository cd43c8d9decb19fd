# Writes the desktop entry VARNEL_DESKTOP_OUT for the program VARNEL_DESKTOP_PROGRAM. The path is
# quoted only when it holds a character that needs it: simple launchers take a quote as part of
# the program's name.
if(VARNEL_DESKTOP_PROGRAM MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  # Escaped for the quoting, then the backslashes again for the file's string values.
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\\\\\1" quoted "${VARNEL_DESKTOP_PROGRAM}")
  set(VARNEL_DESKTOP_EXEC "\"${quoted}\"")
else()
  set(VARNEL_DESKTOP_EXEC "${VARNEL_DESKTOP_PROGRAM}")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/../assets/linux/corvane-varnel.desktop.in" "${VARNEL_DESKTOP_OUT}" @ONLY)
