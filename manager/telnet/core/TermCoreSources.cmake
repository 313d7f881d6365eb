# The terminal core: screen, interpreter, selection and the helpers they stand on. It touches no
# window and no socket, so besides the programs' build it also builds natively for the fuzzer
# (tests/term_core/native). The checked allocator is the one part each build brings itself.
get_filename_component(hm_telnet_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(hm_term_core_sources
    ${hm_telnet_dir}/TelnetTerminalScreen.cpp
    ${hm_telnet_dir}/TelnetTerminalInterp.cpp
    ${hm_telnet_dir}/TelnetTerminalSelect.cpp
    ${hm_telnet_dir}/TelnetTerminalPaint.cpp
    ${hm_telnet_dir}/TelnetTerminalMouse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TermCodePage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TermCodePageData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TermSystemCodePages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TermCharTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LineDiscipline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SessionLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Filename.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Tree234.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LineStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ByteChain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TermString.cpp)
