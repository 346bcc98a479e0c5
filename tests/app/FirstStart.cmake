# Starts the program in an empty folder for a few seconds (time enough under
# the sanitizers on a busy machine), then checks that it created
# Lumbrel.SQLite with the catalogue's five tables, their indexes and the
# derived search data.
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
# Then the derived search data: per searched table its folded keys, their
# indexes and the triggers that mark them stale, and the full-text words the
# one-box search reads.
string(CONCAT expected
    "table Artist;index I_Artist_Name;index I_Artist_Name_Search;table Album;index I_Album_Name;index I_Album_Name_Search;table Genre;index I_Genre_Name;index I_Genre_Name_Search;table Path;index I_Path_Name;index I_Path_Name_Search;table Music;index I_Music_Title;index I_Music_Artist;index I_Music_Album;index I_Music_Genre;index I_Music_Path;index I_Music_Order_Title;index I_Music_Rating;index I_Music_Track;index I_Music_Year;index I_Music_Bitrate;index I_Music_FileType;index I_Music_Stereo;index I_Music_Quality;index I_Music_Composer;index I_Music_Title_Search;index I_Music_Composer_Search;"
    "table Artist_Key;index Artist_Key_Stale;index Artist_Key_Artist_Name;trigger Artist_Key_Insert;trigger Artist_Key_Update;"
    "trigger Artist_Key_Delete;table Artist_Words;table Artist_Words_data;table Artist_Words_idx;table Artist_Words_content;table Artist_Words_docsize;"
    "table Artist_Words_config;table Album_Key;index Album_Key_Stale;index Album_Key_Album_Name;trigger Album_Key_Insert;trigger Album_Key_Update;"
    "trigger Album_Key_Delete;table Album_Words;table Album_Words_data;table Album_Words_idx;table Album_Words_content;table Album_Words_docsize;"
    "table Album_Words_config;table Genre_Key;index Genre_Key_Stale;index Genre_Key_Genre_Name;trigger Genre_Key_Insert;trigger Genre_Key_Update;"
    "trigger Genre_Key_Delete;table Path_Key;index Path_Key_Stale;index Path_Key_Path_Name;trigger Path_Key_Insert;trigger Path_Key_Update;"
    "trigger Path_Key_Delete;"
    # A song's words hold its artist's and album's names: their rows mark it.
    "table Music_Key;index Music_Key_Stale;index Music_Key_Music_Title;index Music_Key_Composer;trigger Music_Key_Insert;trigger Music_Key_Update;"
    "trigger Music_Key_Delete;trigger Music_Key_Artist_Insert;trigger Music_Key_Artist_Update;trigger Music_Key_Artist_Delete;"
    "trigger Music_Key_Album_Insert;trigger Music_Key_Album_Update;trigger Music_Key_Album_Delete;"
    "table Music_Words;table Music_Words_data;table Music_Words_idx;table Music_Words_content;table Music_Words_docsize;"
    "table Music_Words_config;"
)
if(NOT sqlite_result EQUAL 0 OR NOT objects STREQUAL expected)
    message(FATAL_ERROR "unexpected schema: ${objects}")
endif()
