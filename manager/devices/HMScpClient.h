#pragma once
// The outside SCP client that copies a device's configuration files into a work folder: its
// parameter text, the host-key cache that decides whether its window shows, and one run of it.

#include "framework/Framework.h"
#include "manager/datastore/HMRecords.h"

// Where the client keeps the host keys it has accepted, below the current user's registry.
#define HM_SCP_HOST_KEY_CACHE "Software\\ScpClient\\SshHostKeys"

class CHMScpClient {
public:
    enum Result { ENDED, STOPPED, NOT_STARTED };

    // The argument as the Windows command-line rules read it back whole: unchanged unless it is
    // empty or holds a blank, a tab or a double quote.
    // The text that asks the client for /tmp/cnf/<file name> of the device into the folder.
    static CString Parameters(const DeviceInfo& device, const CString& fileName, const CString& folder);
    // Every value name of the host-key cache followed by "|"; empty when the cache is not there.
    static CString ReadKnownHosts();
    // TRUE when the address followed by "|" stands in the text as a whole address: not preceded by
    // a digit or a dot (10.1.1.1 is not 110.1.1.1).
    static BOOL IsKnownHost(const CString& knownHosts, const CString& ip);

    // Starts the program with the parameters (hidden or shown normally) and waits until it ends or
    // the stop event is set; a stopped client is ended, as nothing else would end a hidden one.
    static Result Run(const CString& program, const CString& parameters, BOOL hidden, HANDLE stop);
};
