#pragma once
// A stand-in for HollixSysLog: a hidden window with its title that ends on the stop request.
// It leaves "standin-<pid>.run" in its folder while it runs; with "standin.hang" present it
// ignores the stop request and hangs in it.

int RunSyslogStandIn();
