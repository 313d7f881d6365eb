/*
 * Binds a control to one field of the settings record. Each handler turns the control's context
 * into a pointer by adding it, with CHECKBOX_INVERT masked out, to the record's address. On
 * EVENT_REFRESH it copies the field into the control, and on EVENT_VALCHANGE it copies the control
 * back into the field. Numeric edit boxes go through the parse and format helpers, which clamp to
 * the int range instead of overflowing.
 */
#include "manager/telnet/config/ConfigHandlers.h"

#include "manager/telnet/config/DialogControlOps.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char* Field(void* data, ControlContext context)
{
    // The context is a byte offset into the record. Masking out CHECKBOX_INVERT lets a checkbox
    // carry its flag in the same value without moving the address.
    return static_cast<char*>(data) + (context & ~static_cast<ControlContext>(CHECKBOX_INVERT));
}

int* IntField(void* data, ControlContext context)
{
    return reinterpret_cast<int*>(Field(data, context));
}

int Saturate(long long v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

int config_parse_int(const char* text)
{
    // errno is cleared first because strtoll sets it only on failure, so a stale ERANGE would be
    // misread as overflow.
    errno = 0;
    long long v = std::strtoll(text, nullptr, 10);
    // On overflow strtoll returns its own extreme, and that value's sign picks the bound. Inside
    // the long long range, Saturate narrows instead, so "3000000000" gives INT_MAX.
    if (errno == ERANGE)
        return v < 0 ? INT_MIN : INT_MAX;
    return Saturate(v);
}

int config_parse_scaled(const char* text, int scale)
{
    // With scale 1000, "1.5" gives 1500.0 and then 1500. Text without a number parses as 0,
    // infinities fall to the bound checks and NaN gives 0.
    double v = std::strtod(text, nullptr) * scale;
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return Saturate(std::llround(v));
}

void config_format_scaled(int value, int scale, char* out, std::size_t size)
{
    // %.15g drops trailing zeros: 1500 at scale 1000 shows "1.5", and 250 shows "0.25".
    std::snprintf(out, size, "%.15g", static_cast<double>(value) / scale);
}

void dlg_stdradiobutton_handler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    int* field = IntField(data, ctrl->generic.context);
    if (event == EVENT_REFRESH) {
        int button = -1;
        for (int i = 0; i < ctrl->radio.nbuttons; ++i) {
            // The first button whose value matches is the one checked.
            if (ctrl->radio.buttondata[i] == *field) {
                button = i;
                break;
            }
        }
        // A stored value without a button checks none and stays until the user picks one.
        dlg_radio_select(ctrl, dp, button);
    } else if (event == EVENT_VALCHANGE) {
        int button = dlg_radio_selected(ctrl, dp);
        if (button >= 0)
            *field = ctrl->radio.buttondata[button];
    }
}

void dlg_stdcheckbox_handler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    int* field = IntField(data, ctrl->generic.context);
    // With the flag, a field of 0 shows ticked and ticking stores 0.
    int invert = (ctrl->generic.context & CHECKBOX_INVERT) ? 1 : 0;
    if (event == EVENT_REFRESH)
        dlg_check_set(ctrl, dp, (*field != 0) ^ invert);
    else if (event == EVENT_VALCHANGE)
        *field = dlg_check_get(ctrl, dp) ^ invert;
}

void dlg_stdeditbox_handler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    ControlContext length = ctrl->editbox.context2;
    char* field = Field(data, ctrl->generic.context);
    // A positive context2 is the byte size of a char array field. Otherwise the field is an int,
    // shown either as a plain decimal (EDIT_INTEGER) or scaled, with the scale stored negated.
    if (length > 0) {
        if (event == EVENT_REFRESH) {
            dlg_edit_set_text(ctrl, dp, field);
        } else if (event == EVENT_VALCHANGE) {
            dlg_edit_get_text(ctrl, dp, field, static_cast<int>(length));
        }
        return;
    }
    int* value = reinterpret_cast<int*>(field);
    char text[80];
    if (event == EVENT_REFRESH) {
        // Any non-positive length other than EDIT_INTEGER carries the scale, so -length is the
        // divisor used for showing and the multiplier used for parsing.
        if (length == EDIT_INTEGER)
            std::snprintf(text, sizeof text, "%d", *value);
        else
            config_format_scaled(*value, static_cast<int>(-length), text, sizeof text);
        dlg_edit_set_text(ctrl, dp, text);
    } else if (event == EVENT_VALCHANGE) {
        dlg_edit_get_text(ctrl, dp, text, sizeof text);
        *value = length == EDIT_INTEGER ? config_parse_int(text) : config_parse_scaled(text, static_cast<int>(-length));
    }
}

void dlg_stdfile_handler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    auto* fn = reinterpret_cast<Filename*>(Field(data, ctrl->generic.context));
    if (event == EVENT_REFRESH)
        dlg_file_set(ctrl, dp, *fn);
    else if (event == EVENT_VALCHANGE)
        dlg_file_get(ctrl, dp, fn);
}

void dlg_stdfont_handler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    auto* font = reinterpret_cast<FontSpec*>(Field(data, ctrl->generic.context));
    if (event == EVENT_REFRESH)
        dlg_font_set(ctrl, dp, *font);
    else if (event == EVENT_VALCHANGE)
        dlg_font_get(ctrl, dp, font);
}
