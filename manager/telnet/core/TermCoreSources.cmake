# The terminal core: screen, interpreter, selection and the helpers they stand on. It touches no
# window and no socket, so besides the programs' build it also builds natively for the fuzzer
# (tests/term_core/native). The checked allocator is the one part each build brings itself.
set(hm_term_core_sources
    ${CMAKE_CURRENT_LIST_DIR}/TelnetTerminalScreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TelnetTerminalInterp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TelnetTerminalSelect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TelnetTerminalPaint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TelnetTerminalMouse.cpp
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
