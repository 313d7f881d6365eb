#pragma once
// The standard handlers that bind a control to one field of the settings record; their context is
// the field's position in the record (a checkbox may add CHECKBOX_INVERT).

#include "manager/telnet/config/ControlLayout.h"

#include <cstddef>

#define CFG_FIELD(field) static_cast<ControlContext>(offsetof(SessionConfig, field))

void dlg_stdradiobutton_handler(DialogControl* ctrl, DialogState* dp, void* data, int event);
void dlg_stdcheckbox_handler(DialogControl* ctrl, DialogState* dp, void* data, int event);
void dlg_stdeditbox_handler(DialogControl* ctrl, DialogState* dp, void* data, int event);
void dlg_stdfile_handler(DialogControl* ctrl, DialogState* dp, void* data, int event);
void dlg_stdfont_handler(DialogControl* ctrl, DialogState* dp, void* data, int event);

// Decimal text to an integer: leading blanks and a sign allowed, stops at the first non-digit,
// saturates at the integer's range instead of overflowing.
int config_parse_int(const char* text);
// A decimal number times scale, rounded to the nearest integer and saturated likewise.
int config_parse_scaled(const char* text, int scale);
// The text that shows value / scale with every digit the value has.
void config_format_scaled(int value, int scale, char* out, std::size_t size);
