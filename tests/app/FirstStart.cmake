# Starts the program in an empty folder for a few seconds (time enough under
# the sanitizers on a busy machine), then checks that it created
# Lumbrel.SQLite with the catalogue's five tables and their indexes.
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
set(ENV{QT_QPA_PLATFORM} "offscreen:configfile=${SCREEN}")
execute_process(COMMAND timeout 8 "${PROGRAM}"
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
set(expected "table Artist;index I_Artist_Name;index I_Artist_Name_Search;table Album;index I_Album_Name;index I_Album_Name_Search;table Genre;index I_Genre_Name;index I_Genre_Name_Search;table Path;index I_Path_Name;index I_Path_Name_Search;table Music;index I_Music_Title;index I_Music_Artist;index I_Music_Album;index I_Music_Genre;index I_Music_Path;index I_Music_Order_Title;index I_Music_Rating;index I_Music_Track;index I_Music_Year;index I_Music_Bitrate;index I_Music_FileType;index I_Music_Stereo;index I_Music_Quality;index I_Music_Composer;index I_Music_Title_Search;index I_Music_Composer_Search;")
if(NOT sqlite_result EQUAL 0 OR NOT objects STREQUAL expected)
    message(FATAL_ERROR "unexpected schema: ${objects}")
endif()
