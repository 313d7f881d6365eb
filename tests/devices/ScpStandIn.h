#pragma once
// A stand-in for the outside SCP client, run from a copy of the test program named scpclient.exe in
// the program's lib folder. Each run appends one record to lib\scp-calls.txt: its process id, its
// show state, the parameter text as it arrived and the arguments as the command-line rules read
// them. Then, by files the test puts in lib: hang-<address> makes it wait until it is killed;
// otherwise it copies fixtures\<address>\<file name> (when there) into the quoted folder.

#include <windows.h>

#include <string>
#include <vector>

namespace scpstandin {

// TRUE when the running program is the stand-in.
bool IsStandInRun();
int Run();

// Copies the running test program to lib\scpclient.exe below the program folder.
void Install(const std::string& programFolder);

struct Call {
    DWORD processId = 0;
    int showState = -1;
    std::string parameters;         // the command line after the program's name and its blank
    std::vector<std::string> args;  // as the client would read them
};

// The records of lib\scp-calls.txt, in order.
std::vector<Call> ReadCalls(const std::string& programFolder);
void ClearCalls(const std::string& programFolder);

} // namespace scpstandin
