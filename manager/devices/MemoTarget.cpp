/*
 * Turns memo text into its stored form and back by swapping each CR LF for "<EN>". A stored "<EN>"
 * always comes back as a line break.
 */
#include "manager/devices/MemoTarget.h"

CString MemoToStored(CString text)
{
    text.Replace("\r\n", "<EN>");
    return text;
}

CString MemoFromStored(CString stored)
{
    stored.Replace("<EN>", "\r\n");
    return stored;
}
