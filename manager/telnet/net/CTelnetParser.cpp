/*
 * Runs telnet over one socket for a session. The backend table at the end is how the session
 * drives it, and the plug table is how the socket hands back received bytes, queue sizes and
 * closure. Incoming bytes go through a byte-at-a-time state machine that passes plain data on in
 * runs, answers option commands from the kOptions table, and collects subnegotiations into a
 * growing buffer. Each connection keeps one state per option slot, and every reply depends on that
 * state. Outgoing data is escaped in TelnetSend, while commands and replies are written raw
 * through Write, which records the socket's return value each time.
 */
#include "manager/telnet/net/CTelnetParser.h"

#include "manager/telnet/net/CHollixProxy.h"
#include "manager/telnet/net/CWinNetwork.h"
#include "manager/telnet/core/MemAlloc.h"
#include "manager/telnet/net/NetSession.h"
#include "manager/telnet/core/TermString.h"

#include <cstring>
#include <string>

namespace {

// Every command on the wire is IAC followed by one of these codes; IAC IAC stands for a single
// data byte of 255.
enum {
    IAC = 255,
    DONT = 254,
    DO = 253,
    WONT = 252,
    WILL = 251,
    SB = 250,
    GA = 249,
    EL = 248,
    EC = 247,
    AYT = 246,
    AO = 245,
    IP = 244,
    BRK = 243,
    DM = 242,
    NOP = 241,
    SE = 240,
    EOR = 239,
    ABORT = 238,
    SUSP = 237,
    xEOF = 236
};

// The option numbers this client negotiates; ProcessOption refuses any other option a server
// raises.
enum {
    OPT_BINARY = 0,
    OPT_ECHO = 1,
    OPT_SGA = 3,
    OPT_TTYPE = 24,
    OPT_NAWS = 31,
    OPT_TSPEED = 32,
    OPT_OLD_ENVIRON = 36,
    OPT_NEW_ENVIRON = 39
};

// The server's requests carry SEND, and every reply from this client carries IS before its text.
enum { TELQUAL_IS = 0, TELQUAL_SEND = 1 };

// Slots of the option table.
enum {
    // Each slot's value equals its record's position in kOptions and indexes optStates. SGA and
    // BINARY each have two slots: the WE slot is offered with WILL and the THEY slot is asked of
    // the server with DO.
    O_NAWS = 0,
    O_TSPEED = 1,
    O_TTYPE = 2,
    O_OENV = 3,
    O_NENV = 4,
    O_ECHO = 5,
    O_WE_SGA = 6,
    O_THEY_SGA = 7,
    O_WE_BIN = 8,
    O_THEY_BIN = 9
};

// In each record, send asks for the option, nsend refuses it, and ack and nak are the server's
// accepting and refusing replies. A record starting with WILL is performed by this client; one
// starting with DO is asked of the server. The last column is the starting state of an active
// connect: ASKED slots are requested at once, OFF slots wait for the server. Example: the ECHO
// record sends DO ECHO and takes WILL ECHO as acceptance.
const TelnetOptionRecord kOptions[TELNET_OPTION_COUNT] = {
    {WILL, WONT, DO, DONT, OPT_NAWS, O_NAWS, TELOPT_ASKED},
    {WILL, WONT, DO, DONT, OPT_TSPEED, O_TSPEED, TELOPT_ASKED},
    {WILL, WONT, DO, DONT, OPT_TTYPE, O_TTYPE, TELOPT_ASKED},
    {WILL, WONT, DO, DONT, OPT_OLD_ENVIRON, O_OENV, TELOPT_OFF},
    {WILL, WONT, DO, DONT, OPT_NEW_ENVIRON, O_NENV, TELOPT_ASKED},
    {DO, DONT, WILL, WONT, OPT_ECHO, O_ECHO, TELOPT_ASKED},
    {WILL, WONT, DO, DONT, OPT_SGA, O_WE_SGA, TELOPT_ASKED},
    {DO, DONT, WILL, WONT, OPT_SGA, O_THEY_SGA, TELOPT_ASKED},
    {WILL, WONT, DO, DONT, OPT_BINARY, O_WE_BIN, TELOPT_OFF},
    {DO, DONT, WILL, WONT, OPT_BINARY, O_THEY_BIN, TELOPT_OFF},
};

// Receive states.
enum {
    // ST_AFTER_CR is entered after a CR outside binary mode, so that a following NUL can be
    // dropped. The SUB states collect bytes until IAC SE.
    ST_DATA,
    ST_AFTER_IAC,
    ST_AFTER_WILL,
    ST_AFTER_WONT,
    ST_AFTER_DO,
    ST_AFTER_DONT,
    ST_AFTER_SB,
    ST_SUBDATA,
    ST_SUB_AFTER_IAC,
    ST_AFTER_CR
};

// The list is handed out as a bare pointer, so the TS_END entry is what marks its end. Null names
// with TS_SEP are separators.
const SpecialCommand kSpecials[] = {
    {"Are You There", TS_AYT},
    {"Break", TS_BRK},
    {"Synch", TS_SYNCH},
    {"Erase Character", TS_EC},
    {"Erase Line", TS_EL},
    {"Go Ahead", TS_GA},
    {"No Operation", TS_NOP},
    {nullptr, TS_SEP},
    {"Abort Process", TS_ABORT},
    {"Abort Output", TS_AO},
    {"Interrupt Process", TS_IP},
    {"Suspend Process", TS_SUSP},
    {nullptr, TS_SEP},
    {"End Of Record", TS_EOR},
    {"End Of File", TS_EOF},
    {nullptr, TS_END},
};

// Names only the four negotiation commands for the log; any other code gets a placeholder.
const char* CommandName(int cmd)
{
    switch (cmd) {
    case WILL: return "WILL";
    case WONT: return "WONT";
    case DO: return "DO";
    case DONT: return "DONT";
    default: return "<?" "?>";
    }
}

// ---- Output helpers ----

void Log(TelnetConnection* t, const char* text)
{
    t->session->LogEvent(text);
}

// Formats into a heap string, logs it and frees it. The arguments go to str_printf unchanged, so
// they must match the format's conversions.
template <typename... Args>
void Logf(TelnetConnection* t, const char* format, Args... args)
{
    char* text = str_printf(format, args...);
    Log(t, text);
    mem_free(text);
}

// Nothing is written once the socket is gone or for an empty buffer. Otherwise the socket's return
// value becomes bufferedSize, which TelnetSend and TelnetBufferedSize report.
void Write(TelnetConnection* t, const void* data, int length)
{
    if (!t->socket || length <= 0)
        return;
    t->bufferedSize = (*t->socket)->Write(t->socket, static_cast<const char*>(data), length);
}

void Write(TelnetConnection* t, const std::string& bytes)
{
    Write(t, bytes.data(), static_cast<int>(bytes.size()));
}

// Writes the three-byte IAC command option sequence raw, then logs it.
void SendOption(TelnetConnection* t, int cmd, int option)
{
    unsigned char b[3] = {IAC, static_cast<unsigned char>(cmd), static_cast<unsigned char>(option)};
    Write(t, b, 3);
    Logf(t, "%s:\t%s %s", "client", CommandName(cmd), CTelnetParser::OptionName(option));
}

// Appends the low byte of value and doubles it when it equals IAC, so that the receiver reads a
// single 255.
void AppendSizeByte(std::string* out, int value)
{
    unsigned char b = static_cast<unsigned char>(value & 0xFF);
    *out += static_cast<char>(b);
    if (b == IAC)
        *out += static_cast<char>(IAC);
}

// Sends IAC SB NAWS, then width and height as 16-bit big-endian values, then IAC SE. Example: 80
// by 24 gives 0 80 0 24; a width of 255 gives 0 255 255, because the 255 is doubled.
void SendNaws(TelnetConnection* t)
{
    std::string b("\xff\xfa\x1f", 3);
    AppendSizeByte(&b, t->termWidth >> 8);
    AppendSizeByte(&b, t->termWidth);
    AppendSizeByte(&b, t->termHeight >> 8);
    AppendSizeByte(&b, t->termHeight);
    b += "\xff\xf0";
    Write(t, b);
    Logf(t, "client:\tSB NAWS %d,%d", t->termWidth, t->termHeight);
}

// ---- Negotiation ----

void SideEffects(TelnetConnection* t, const TelnetOptionRecord* o, int enabled)
{
    // Only the server-side ECHO and SGA records have send == DO. echoing is the inverse of the
    // server's ECHO state and editing the inverse of the server's SGA state.
    if (o->option == OPT_ECHO && o->send == DO)
        t->echoing = !enabled;
    else if (o->option == OPT_SGA && o->send == DO)
        t->editing = !enabled;
    // The line discipline is notified after every change, including options that touched neither
    // flag.
    if (t->lineDiscipline)
        t->session->LineDisciplineNotice(t->lineDiscipline);

    // A passive start asks for the minimum options at the first negotiation from the server.
    if (!t->activated) {
        // Only slots still OFF are asked for, so a slot already settled or refused locally gets no
        // second request. Setting activated afterwards makes this block run once per connection.
        if (t->optStates[O_ECHO] == TELOPT_OFF) {
            t->optStates[O_ECHO] = TELOPT_ASKED;
            SendOption(t, DO, OPT_ECHO);
        }
        if (t->optStates[O_WE_SGA] == TELOPT_OFF) {
            t->optStates[O_WE_SGA] = TELOPT_ASKED;
            SendOption(t, WILL, OPT_SGA);
        }
        if (t->optStates[O_THEY_SGA] == TELOPT_OFF) {
            t->optStates[O_THEY_SGA] = TELOPT_ASKED;
            SendOption(t, DO, OPT_SGA);
        }
        t->activated = 1;
    }
}

// Refuses one slot locally. A refusal goes on the wire only if the option was asked for or on,
// because the peer already takes an OFF option as off. REFUSED makes ProcessOption answer any
// later acceptance with nsend.
void SwitchOff(TelnetConnection* t, int index)
{
    const TelnetOptionRecord* o = &kOptions[index];
    if (t->optStates[index] == TELOPT_ASKED || t->optStates[index] == TELOPT_ON)
        SendOption(t, o->nsend, o->option);
    t->optStates[index] = TELOPT_REFUSED;
}

// Runs when an option turns ON. NAWS sends the current size straight away. NEW_ENVIRON and
// OLD_ENVIRON exclude each other, so turning one on switches the other off.
void Activated(TelnetConnection* t, const TelnetOptionRecord* o)
{
    if (o->send == WILL && o->option == OPT_NAWS)
        SendNaws(t);
    if (o->send == WILL && o->option == OPT_NEW_ENVIRON)
        SwitchOff(t, O_OENV);
    if (o->send == WILL && o->option == OPT_OLD_ENVIRON)
        SwitchOff(t, O_NENV);
    SideEffects(t, o, 1);
}

void Refused(TelnetConnection* t, const TelnetOptionRecord* o)
{
    // When the server refuses NEW_ENVIRON, the client falls back to offering OLD_ENVIRON, but only
    // if that slot has not been negotiated yet.
    if (o->send == WILL && o->option == OPT_NEW_ENVIRON && t->optStates[O_OENV] == TELOPT_OFF) {
        SendOption(t, WILL, OPT_OLD_ENVIRON);
        t->optStates[O_OENV] = TELOPT_ASKED;
    }
    SideEffects(t, o, 0);
}

void ProcessOption(TelnetConnection* t, int cmd, int option)
{
    Logf(t, "%s:\t%s %s", "server", CommandName(cmd), CTelnetParser::OptionName(option));
    // For SGA and BINARY two records share the option number, and the one whose ack and nak both
    // differ from cmd is skipped. Example: DO SGA matches O_WE_SGA, whose ack is DO; WILL SGA
    // skips that record and matches O_THEY_SGA.
    for (const TelnetOptionRecord& o : kOptions) {
        if (o.option != option)
            continue;
        int& state = t->optStates[o.index];
        if (o.ack == cmd) {
            // An ack to ASKED only confirms. An ack to OFF means the server started the
            // negotiation, so it is answered with send. An ack to a REFUSED slot is answered with
            // nsend and the slot stays refused.
            switch (state) {
            case TELOPT_ASKED:
                state = TELOPT_ON;
                Activated(t, &o);
                break;
            case TELOPT_OFF:
                state = TELOPT_ON;
                SendOption(t, o.send, option);
                Activated(t, &o);
                break;
            case TELOPT_REFUSED:
                SendOption(t, o.nsend, option);
                break;
            default:
                break;
            }
            return;
        }
        if (o.nak == cmd) {
            // A nak to ASKED answers our own request and gets no reply. A nak to ON is
            // acknowledged with nsend.
            switch (state) {
            case TELOPT_ASKED:
                state = TELOPT_OFF;
                Refused(t, &o);
                break;
            case TELOPT_ON:
                state = TELOPT_OFF;
                SendOption(t, o.nsend, option);
                SideEffects(t, &o, 0);
                break;
            default:
                break;
            }
            return;
        }
    }
    // No record matched, so the option stays off: a WILL is answered with DONT and any other
    // command with WONT.
    SendOption(t, cmd == WILL ? DONT : WONT, option);
}

// ---- Subnegotiation ----

void ReplyText(TelnetConnection* t, int option, const std::string& text)
{
    // Builds IAC SB option IS, the text exactly as given, then IAC SE.
    std::string b;
    b += static_cast<char>(IAC);
    b += static_cast<char>(SB);
    b += static_cast<char>(option);
    b += static_cast<char>(TELQUAL_IS);
    b += text;
    b += "\xff\xf0";
    Write(t, b);
}

// The config field may lack a terminating NUL, so reading stops at the first NUL or after size
// bytes.
std::string BoundedText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

void ReplyEnvironment(TelnetConnection* t, int option)
{
    Logf(t, "server:\tSB %s SEND", CTelnetParser::OptionName(option));
    // VAR and VALUE default to codes 0 and 1. For OLD_ENVIRON the pair is swapped unless
    // RFCEnviron is set. Each 0 or 1 byte in the server's request then resets the pair, so the
    // last such byte wins: a request ending in 1 gives VAR 1 and VALUE 0.
    char var = 0, value = 1;
    if (option == OPT_OLD_ENVIRON) {
        if (!t->cfg.RFCEnviron) {
            var = 1;
            value = 0;
        }
        for (int i = 1; i < t->sbLength; i++) {
            if (t->sbBuffer[i] == 0) {
                var = 0;
                value = 1;
            } else if (t->sbBuffer[i] == 1) {
                var = 1;
                value = 0;
            }
        }
    }
    std::string b;
    b += static_cast<char>(IAC);
    b += static_cast<char>(SB);
    b += static_cast<char>(option);
    b += static_cast<char>(TELQUAL_IS);
    // Environment holds NUL-terminated NAME TAB VALUE entries packed one after another, ended by
    // an empty entry or by the end of the field. Example: TZ TAB UTC followed by LANG TAB C sends
    // VAR TZ VALUE UTC VAR LANG VALUE C. An entry with no tab sends its name and an empty value.
    const char* env = t->cfg.Environment;
    const size_t envSize = sizeof t->cfg.Environment;
    size_t pos = 0;
    bool anyEnv = false;
    while (pos < envSize && env[pos]) {
        size_t len = strnlen(env + pos, envSize - pos);
        std::string entry(env + pos, len);
        size_t tab = entry.find('\t');
        b += var;
        b += entry.substr(0, tab);
        b += value;
        if (tab != std::string::npos)
            b += entry.substr(tab + 1);
        anyEnv = true;
        pos += len + 1;
    }
    // A non-empty user name is sent last, as the variable USER.
    std::string user = BoundedText(t->cfg.UserName, sizeof t->cfg.UserName);
    if (!user.empty()) {
        b += var;
        b += "USER";
        b += value;
        b += user;
    }
    b += "\xff\xf0";
    Write(t, b);
    // The log shows USER but not the environment values: it prints <stuff> when any were sent and
    // <nothing> when the reply was empty.
    Logf(t, "client:\tSB %s IS %s%s%s%s", CTelnetParser::OptionName(option),
         user.empty() ? "" : "USER=", user.c_str(), user.empty() ? "" : " ",
         (!anyEnv && user.empty()) ? "<nothing>" : anyEnv ? "<stuff>" : "");
}

void ProcessSubnegotiation(TelnetConnection* t)
{
    // A request counts only if no byte was dropped and its first byte is SEND, so every case below
    // ignores an overflowed subnegotiation.
    bool isSend = !t->sbOverflow && t->sbLength >= 1 && t->sbBuffer[0] == TELQUAL_SEND;
    switch (t->sbOption) {
    case OPT_TTYPE:
        // TTYPE and TSPEED are answered only for a bare SEND with no further bytes. ASCII letters
        // in the terminal type are upper-cased first, so xterm is sent as XTERM.
        if (isSend && t->sbLength == 1) {
            std::string type = BoundedText(t->cfg.TerminalType, sizeof t->cfg.TerminalType);
            for (char& c : type)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
            ReplyText(t, OPT_TTYPE, type);
            Log(t, "server:\tSB TTYPE SEND");
            Logf(t, "client:\tSB TTYPE IS %s", type.c_str());
        } else {
            Log(t, "server:\tSB TTYPE <something weird>\r\n");
        }
        break;
    case OPT_TSPEED:
        if (isSend && t->sbLength == 1) {
            std::string speed = BoundedText(t->cfg.TerminalSpeed, sizeof t->cfg.TerminalSpeed);
            ReplyText(t, OPT_TSPEED, speed);
            Log(t, "server:\tSB TSPEED SEND");
            Logf(t, "client:\tSB TSPEED IS %s", speed.c_str());
        } else {
            Log(t, "server:\tSB TSPEED <something weird>");
        }
        break;
    // Both environment options share one reply builder, which reads the rest of the request
    // itself.
    case OPT_OLD_ENVIRON:
    case OPT_NEW_ENVIRON:
        if (isSend)
            ReplyEnvironment(t, t->sbOption);
        break;
    default:
        break;
    }
}

void AppendSubnegotiation(TelnetConnection* t, unsigned char c)
{
    // Past TELNET_SB_LIMIT, further bytes are dropped and sbOverflow is set. The buffer outlives
    // each subnegotiation and grows in 1024-byte steps, so the first 3000-byte subnegotiation
    // reallocates it three times.
    if (t->sbLength >= TELNET_SB_LIMIT) {
        t->sbOverflow = 1;
        return;
    }
    if (t->sbLength >= t->sbCapacity) {
        t->sbCapacity += 1024;
        t->sbBuffer = static_cast<unsigned char*>(mem_realloc(t->sbBuffer, t->sbCapacity, 1));
    }
    t->sbBuffer[t->sbLength++] = c;
}

// ---- Receiving ----

void Deliver(TelnetConnection* t, const char* data, int length)
{
    // After each hand-over the socket is frozen while the terminal's backlog exceeds
    // TELNET_MAX_BACKLOG, and thawed once it is back at or below that limit.
    if (length <= 0)
        return;
    int backlog = t->session->FromBackend(0, data, length);
    if (t->socket)
        (*t->socket)->SetFrozen(t->socket, backlog > TELNET_MAX_BACKLOG);
}

void ReceiveBytes(TelnetConnection* t, const unsigned char* data, int length)
{
    // Runs of plain data go to the terminal in one call each.
    const char* run = nullptr;
    int runLength = 0;
    // run points into the caller's buffer and must stay contiguous. Any byte that is not passed on
    // therefore ends the run, and the last run is flushed after the loop.
    auto flush = [&]() {
        Deliver(t, run, runLength);
        run = nullptr;
        runLength = 0;
    };
    for (int i = 0; i < length; i++) {
        unsigned char c = data[i];
        switch (t->state) {
        case ST_DATA:
        case ST_AFTER_CR:
            // CR NUL stands for a bare CR. The NUL is dropped, and the run is flushed because the
            // bytes after it are no longer contiguous with it.
            if (t->state == ST_AFTER_CR && c == 0) {
                flush();
                t->state = ST_DATA;
                break;
            }
            if (c == IAC) {
                flush();
                t->state = ST_AFTER_IAC;
                break;
            }
            // During a Synch, started by urgent data, data bytes are discarded until a DM byte is
            // seen, either here or after an IAC.
            if (!t->inSynch) {
                if (!run)
                    run = reinterpret_cast<const char*>(data + i);
                runLength++;
            } else if (c == DM) {
                t->inSynch = 0;
            }
            // When the server sends in binary mode a CR is ordinary data, so the CR NUL check is
            // not armed.
            t->state = (c == '\r' && t->optStates[O_THEY_BIN] != TELOPT_ON) ? ST_AFTER_CR : ST_DATA;
            break;
        case ST_AFTER_IAC:
            switch (c) {
            case DO: t->state = ST_AFTER_DO; break;
            case DONT: t->state = ST_AFTER_DONT; break;
            case WILL: t->state = ST_AFTER_WILL; break;
            case WONT: t->state = ST_AFTER_WONT; break;
            case SB: t->state = ST_AFTER_SB; break;
            case DM:
                t->inSynch = 0;
                t->state = ST_DATA;
                break;
            // IAC IAC stands for a single 255 data byte. It is delivered on its own, because the
            // escaped pair cannot be part of a contiguous run.
            case IAC: {
                static const char iac = static_cast<char>(IAC);
                Deliver(t, &iac, 1);
                t->state = ST_DATA;
                break;
            }
            // Other commands from the server, such as NOP or GA, are consumed without effect.
            default:
                t->state = ST_DATA;
                break;
            }
            break;
        case ST_AFTER_WILL:
            ProcessOption(t, WILL, c);
            t->state = ST_DATA;
            break;
        case ST_AFTER_WONT:
            ProcessOption(t, WONT, c);
            t->state = ST_DATA;
            break;
        case ST_AFTER_DO:
            ProcessOption(t, DO, c);
            t->state = ST_DATA;
            break;
        case ST_AFTER_DONT:
            ProcessOption(t, DONT, c);
            t->state = ST_DATA;
            break;
        // The byte after SB names the option. The buffer is reused, with its length and overflow
        // flag reset.
        case ST_AFTER_SB:
            t->sbOption = c;
            t->sbLength = 0;
            t->sbOverflow = 0;
            t->state = ST_SUBDATA;
            break;
        case ST_SUBDATA:
            if (c == IAC)
                t->state = ST_SUB_AFTER_IAC;
            else
                AppendSubnegotiation(t, c);
            break;
        // IAC SE ends the subnegotiation. IAC followed by any other byte keeps that byte, so IAC
        // IAC stores a single 255.
        case ST_SUB_AFTER_IAC:
            if (c == SE) {
                ProcessSubnegotiation(t);
                t->state = ST_DATA;
            } else {
                AppendSubnegotiation(t, c);
                t->state = ST_SUBDATA;
            }
            break;
        }
    }
    flush();
}

// ---- PlugOps ----

TelnetConnection* FromPlug(Plug p)
{
    // The connection record starts with its PlugOps pointer, so the Plug given to the socket is
    // the record itself.
    return reinterpret_cast<TelnetConnection*>(p);
}

// Any closure closes and forgets the socket, so later sends are dropped and TelnetExitCode reports
// 0. Only a closure that carries an error text is logged and made fatal to the session.
int TelnetClosing(Plug p, const char* error, int, int)
{
    TelnetConnection* t = FromPlug(p);
    if (t->socket) {
        (*t->socket)->Close(t->socket);
        t->socket = nullptr;
    }
    if (error) {
        Log(t, error);
        t->session->ConnectionFatal(error);
    }
    return 0;
}

int TelnetReceive(Plug p, int urgent, const char* data, int length)
{
    TelnetConnection* t = FromPlug(p);
    // Urgent data starts a Synch: ReceiveBytes then drops data bytes until it sees a DM.
    if (urgent)
        t->inSynch = 1;
    ReceiveBytes(t, reinterpret_cast<const unsigned char*>(data), length);
    return 1;
}

void TelnetSent(Plug p, int bufferedSize)
{
    FromPlug(p)->bufferedSize = bufferedSize;
}

int TelnetAccepting(Plug, NetSocketHandle)
{
    return 1;   // telnet never listens
}

const PlugOps kTelnetPlug = {TelnetClosing, TelnetReceive, TelnetSent, TelnetAccepting};

// ---- BackendOps ----

TelnetConnection* Conn(void* handle)
{
    return static_cast<TelnetConnection*>(handle);
}

const char* TelnetConnect(NetSession* session, void** handle, const SessionConfig* cfg,
                          const char* host, int port, char** realHost, int noDelay, int keepAlive)
{
    // The record is zeroed and stored in *handle before anything can fail, so the caller can
    // release it with TelnetFree after any error.
    TelnetConnection* t = mem_new<TelnetConnection>();
    memset(t, 0, sizeof *t);
    t->plugOps = &kTelnetPlug;
    t->session = session;
    t->echoing = 1;
    t->editing = 1;
    t->cfg = *cfg;
    t->termWidth = cfg->TermWidth;
    t->termHeight = cfg->TermHeight;
    t->state = ST_DATA;
    *handle = t;

    CHollixProxy* proxy = session->Proxy();
    Logf(t, "Looking up host \"%s\"", host);
    // The lookup goes through the session's proxy. A lookup error is returned only after the
    // address has been freed.
    SockAddr addr = proxy->NameLookup(host, port, realHost, &t->cfg);
    if (const char* err = CWinNetwork::AddressError(addr)) {
        CWinNetwork::FreeAddress(addr);
        return err;
    }
    // A negative port means none was given, and it falls back to telnet's 23.
    if (port < 0)
        port = 23;
    char addressText[100];
    CWinNetwork::AddressText(addr, addressText, sizeof addressText);
    Logf(t, "Connecting to %s port %d", addressText, port);

    // The flags after the port ask for no privileged local port and for urgent data inline,
    // followed by the caller's no-delay and keep-alive settings. NewConnection takes over addr. A
    // socket that reports an error is still kept, so TelnetFree closes it.
    t->socket = proxy->NewConnection(addr, *realHost, port, 0, 1, noDelay, keepAlive,
                                     reinterpret_cast<Plug>(t), &t->cfg);
    if (const char* err = (*t->socket)->SocketError(t->socket))
        return err;

    // A passive connection starts with every slot OFF and sends nothing until the server
    // negotiates, at which point SideEffects asks for ECHO and SGA. An active connection requests
    // every option whose initial state is ASKED.
    if (t->cfg.PassiveTelnet) {
        for (int i = 0; i < TELNET_OPTION_COUNT; i++)
            t->optStates[i] = TELOPT_OFF;
    } else {
        for (const TelnetOptionRecord& o : kOptions) {
            t->optStates[o.index] = o.initial;
            if (o.initial == TELOPT_ASKED)
                SendOption(t, o.send, o.option);
        }
        t->activated = 1;
    }
    t->inSynch = 0;
    session->UpdateSpecials();
    return nullptr;
}

void TelnetFree(void* handle)
{
    TelnetConnection* t = Conn(handle);
    // Accepts a null handle. Otherwise it frees the subnegotiation buffer and closes a still-open
    // socket before freeing the record.
    if (!t)
        return;
    mem_free(t->sbBuffer);
    if (t->socket)
        (*t->socket)->Close(t->socket);
    mem_free(t);
}

void TelnetReconfigure(void* handle, const SessionConfig* cfg)
{
    // Only the stored config copy changes; the socket and option states are left as they are.
    Conn(handle)->cfg = *cfg;
}

int TelnetSend(void* handle, const char* data, int length)
{
    TelnetConnection* t = Conn(handle);
    if (!t->socket)
        return t->bufferedSize;
    // Every 255 byte becomes IAC IAC, and unless binary is ON for our side every CR becomes CR
    // NUL. Plain runs go out in one write each; for example, a CR b in text mode is written as a,
    // CR NUL, b. The return value is bufferedSize after the last write, or the previous value when
    // the socket is gone.
    bool binary = t->optStates[O_WE_BIN] == TELOPT_ON;
    auto plain = [binary](unsigned char c) { return c != IAC && (binary || c != '\r'); };
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + length;
    while (p < end) {
        const unsigned char* start = p;
        while (p < end && plain(*p))
            p++;
        Write(t, start, static_cast<int>(p - start));
        for (; p < end && !plain(*p); p++) {
            static const unsigned char iac[2] = {IAC, IAC};
            static const unsigned char cr[2] = {'\r', 0};
            Write(t, *p == IAC ? iac : cr, 2);
        }
    }
    return t->bufferedSize;
}

int TelnetBufferedSize(void* handle)
{
    return Conn(handle)->bufferedSize;
}

void TelnetResize(void* handle, int width, int height)
{
    TelnetConnection* t = Conn(handle);
    // The size is stored even while NAWS is off, so the current size is sent as soon as NAWS turns
    // on.
    t->termWidth = width;
    t->termHeight = height;
    if (t->socket && t->optStates[O_NAWS] == TELOPT_ON)
        SendNaws(t);
}

void TelnetSpecial(void* handle, int code)
{
    TelnetConnection* t = Conn(handle);
    if (!t->socket)
        return;
    // Most specials are a bare two-byte IAC command, written raw without TelnetSend's escaping.
    static const struct {
        int code;
        unsigned char command;
    } simple[] = {
        {TS_AYT, AYT}, {TS_BRK, BRK}, {TS_EC, EC}, {TS_EL, EL}, {TS_GA, GA}, {TS_NOP, NOP},
        {TS_ABORT, ABORT}, {TS_AO, AO}, {TS_IP, IP}, {TS_SUSP, SUSP}, {TS_EOR, EOR}, {TS_EOF, xEOF},
    };
    for (const auto& s : simple) {
        if (s.code == code) {
            unsigned char b[2] = {IAC, s.command};
            Write(t, b, 2);
            return;
        }
    }
    switch (code) {
    case TS_SYNCH: {
        // The IAC travels with its DM, so emptying the queue for the urgent byte cannot part them.
        static const char synch[2] = {static_cast<char>(IAC), static_cast<char>(DM)};
        t->bufferedSize = (*t->socket)->WriteUrgent(t->socket, synch, 2);
        break;
    }
    case TS_LECHO:
        // LECHO asks the server to stop echoing, but only while its ECHO is ON. The slot goes back
        // to ASKED until the server answers.
        if (t->optStates[O_ECHO] == TELOPT_ON) {
            t->optStates[O_ECHO] = TELOPT_ASKED;
            SendOption(t, DONT, OPT_ECHO);
        }
        break;
    case TS_RECHO:
        // RECHO asks the server to echo again, even after the option was refused locally.
        if (t->optStates[O_ECHO] == TELOPT_OFF || t->optStates[O_ECHO] == TELOPT_REFUSED) {
            t->optStates[O_ECHO] = TELOPT_ASKED;
            SendOption(t, DO, OPT_ECHO);
        }
        break;
    case TS_PING:
        // PING sends IAC NOP only when the server's SGA is ON; otherwise it sends nothing.
        if (t->optStates[O_THEY_SGA] == TELOPT_ON) {
            unsigned char b[2] = {IAC, NOP};
            Write(t, b, 2);
        }
        break;
    case TS_EOL:
        // End of line is a bare CR when binary is ON for our side, and CR LF otherwise. It is
        // written directly, so the CR is not turned into CR NUL.
        if (t->optStates[O_WE_BIN] == TELOPT_ON)
            Write(t, "\r", 1);
        else
            Write(t, "\r\n", 2);
        break;
    default:
        break;
    }
}

const SpecialCommand* TelnetGetSpecials(void*)
{
    return kSpecials;
}

Socket TelnetGetSocket(void* handle)
{
    return Conn(handle)->socket;
}

int TelnetExitCode(void* handle)
{
    // -1 while the socket is open; 0 once TelnetClosing has dropped it.
    return Conn(handle)->socket ? -1 : 0;
}

int TelnetCanSend(void*)
{
    return 1;
}

int TelnetQueryLineOption(void* handle, int option)
{
    TelnetConnection* t = Conn(handle);
    // LD_EDIT and LD_ECHO report the flags that SideEffects derives from the server's SGA and
    // ECHO; any other option reads as 0.
    switch (option) {
    case LD_EDIT: return t->editing;
    case LD_ECHO: return t->echoing;
    default: return 0;
    }
}

void TelnetSetLineDiscipline(void* handle, void* lineDiscipline)
{
    Conn(handle)->lineDiscipline = lineDiscipline;
}

void TelnetSetLogContext(void*, void*)
{
}

void TelnetUnthrottle(void* handle, int backlog)
{
    TelnetConnection* t = Conn(handle);
    // Applies the same limit as Deliver to the backlog figure it is given, and thaws the socket at
    // or below TELNET_MAX_BACKLOG.
    if (t->socket)
        (*t->socket)->SetFrozen(t->socket, backlog > TELNET_MAX_BACKLOG);
}

// The table is positional, so its entries must stay in the member order of BackendOps.
const BackendOps kTelnetBackend = {
    TelnetConnect,     TelnetFree,          TelnetReconfigure,     TelnetSend,
    TelnetBufferedSize, TelnetResize,       TelnetSpecial,         TelnetGetSpecials,
    TelnetGetSocket,   TelnetExitCode,      TelnetCanSend,         TelnetQueryLineOption,
    TelnetSetLineDiscipline, TelnetSetLogContext, TelnetUnthrottle,
};

} // namespace

// Keeps copies of both operation tables. 23 matches the port fallback in TelnetConnect.
CTelnetParser::CTelnetParser(NetSession* session)
    : m_session(session), m_plugOps(kTelnetPlug), m_backendOps(kTelnetBackend), m_defaultPort(23)
{
}

CTelnetParser::~CTelnetParser() = default;

const TelnetOptionRecord* CTelnetParser::OptionTable()
{
    return kOptions;
}

const char* CTelnetParser::OptionName(int option)
{
    static const struct {
        int option;
        const char* name;
    } names[] = {
        {0, "BINARY"}, {1, "ECHO"}, {2, "RCP"}, {3, "SGA"}, {4, "NAMS"}, {5, "STATUS"}, {6, "TM"},
        {7, "RCTE"}, {8, "NAOL"}, {9, "NAOP"}, {10, "NAOCRD"}, {11, "NAOHTS"}, {12, "NAOHTD"},
        {13, "NAOFFD"}, {14, "NAOVTS"}, {15, "NAOVTD"}, {16, "NAOLFD"}, {17, "XASCII"},
        {18, "LOGOUT"}, {19, "BM"}, {20, "DET"}, {21, "SUPDUP"}, {22, "SUPDUPOUTPUT"},
        {23, "SNDLOC"}, {24, "TTYPE"}, {25, "EOR"}, {26, "TUID"}, {27, "OUTMRK"}, {28, "TTYLOC"},
        {30, "X3PAD"}, {31, "NAWS"}, {32, "TSPEED"}, {33, "LFLOW"}, {34, "LINEMODE"},
        {35, "XDISPLOC"}, {36, "OLD_ENVIRON"}, {37, "AUTHENTICATION"}, {38, "ENCRYPT"},
        {39, "NEW_ENVIRON"}, {40, "TN3270E"}, {41, "XAUTH"}, {42, "CHARSET"}, {43, "RSP"},
        {44, "COM_PORT_OPTION"}, {45, "SLE"}, {46, "STARTTLS"}, {47, "KERMIT"}, {48, "SEND_URL"},
        {49, "FORWARD_X"}, {138, "PRAGMA_LOGON"}, {139, "SSPI_LOGON"}, {140, "PRAGMA_HEARTBEAT"},
        {255, "EXOPL"},
    };
    // Searches the option numbers for log text; numbers not listed, such as 29, give <unknown>.
    for (const auto& n : names)
        if (n.option == option)
            return n.name;
    return "<unknown>";
}
