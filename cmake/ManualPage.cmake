# Makes the manual page PAGE.gz from TEMPLATE, compressed as Debian keeps it: the same bytes on every build. Its SEE ALSO
# names the README in DOCUMENTS, the folder where the install puts the documents, or, where DOCUMENTS is relative, that
# folder in a tree that may move. Included by the install, once its prefix is known, and by cpack for the archive.
function(lantern_manual_page template page documents)
    # As roff reads them: a backslash starts an escape, and a plain hyphen may be shown as another character.
    string(REPLACE "\\" "\\e" documents "${documents}")
    string(REPLACE "-" "\\-" documents "${documents}")
    set(LANTERN_MANUAL_DOCUMENTS ".I ${documents}/README.md")
    if(NOT IS_ABSOLUTE "${documents}")
        string(APPEND LANTERN_MANUAL_DOCUMENTS "\nin the tree that holds\n.IR bin/lantern .")
    endif()
    configure_file(${template} ${page} @ONLY)
    execute_process(COMMAND gzip -9nfk ${page} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
