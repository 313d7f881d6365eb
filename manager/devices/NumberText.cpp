#include "manager/devices/NumberText.h"

#include <cstdlib>

int ParseNumber(const CString& text)
{
    if (text.IsEmpty() || text.GetLength() > 9)
        return -1;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
    }
    return atoi(text);
}
