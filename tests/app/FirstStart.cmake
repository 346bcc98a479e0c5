# Starts the program in an empty folder for a few seconds, then checks that
# it created Lumbrel.SQLite with the catalogue's five tables and five indexes.
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
set(ENV{QT_QPA_PLATFORM} "offscreen:configfile=${SCREEN}")
execute_process(COMMAND timeout 4 "${PROGRAM}"
    WORKING_DIRECTORY "${WORKDIR}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 124)
    message(FATAL_ERROR "the program did not keep running (exit ${result})")
endif()
if(NOT EXISTS "${WORKDIR}/Lumbrel.SQLite")
    message(FATAL_ERROR "Lumbrel.SQLite was not created")
endif()
execute_process(COMMAND sqlite3 "${WORKDIR}/Lumbrel.SQLite"
    "select type || ' ' || name from sqlite_master where name not like 'sqlite_%' order by rowid"
    OUTPUT_VARIABLE objects RESULT_VARIABLE sqlite_result)
string(REPLACE "\n" ";" objects "${objects}")
set(expected "table Artist;index I_Artist_Name;table Album;index I_Album_Name;table Genre;index I_Genre_Name;table Path;index I_Path_Name;table Music;index I_Music_Title;")
if(NOT sqlite_result EQUAL 0 OR NOT objects STREQUAL expected)
    message(FATAL_ERROR "unexpected schema: ${objects}")
endif()
