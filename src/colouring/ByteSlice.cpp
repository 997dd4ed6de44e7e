/*
 * Colours one slice: the tag pass and the active script passes take turns over the same window,
 * and each may move the end. This repeats until a full round leaves the end unchanged. Then every
 * pass records its state, and the script spans are painted over the tag runs.
 */
#include "ByteSlice.h"

#include <optional>

#include "Utf8Window.h"

int ByteSlice::colour(Utf8Window &window, const Colours &colours, const std::array<bool, PassCount> &active,
                      States &states, int boundary, int minEnd)
{
    m_runs.clear();
    m_scriptSpans.clear();
    ByteTagSlice tags(window, colours.tags, boundary, states[0], m_runs);
    std::optional<ByteScriptScan> server;
    std::optional<ByteScriptScan> scriptTags;
    if (active[1])
        server.emplace(ByteScriptScan::Kind::ServerScript, window, states[1], m_scriptSpans);
    if (active[2])
        scriptTags.emplace(ByteScriptScan::Kind::ScriptTags, window, states[2], m_scriptSpans);
    const int aimed = qMin(minEnd, window.length());
    int end = aimed;
    for (;;) {
        int grown = tags.take(end);
        if (server)
            grown = server->take(grown, tags.near());
        if (scriptTags)
            grown = scriptTags->take(grown, tags.near());
        if (grown == end)
            break;
        end = grown;
    }
    // A grown end already sits just past an ASCII '>'. Only an end that no unit moved may fall
    // inside a character and need adjusting.
    if (end == aimed)
        end = tags.characterEnd(end);
    tags.finish(end);
    if (server)
        server->finish(end, tags.near());
    if (scriptTags)
        scriptTags->finish(end, tags.near());
    ByteScriptScan::overlay(m_runs, boundary, m_scriptSpans, colours.script);
    return end;
}
