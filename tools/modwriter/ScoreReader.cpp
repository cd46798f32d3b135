// Reads the compact text score of the module writer.
#include "tools/modwriter/Score.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// State shared by the helpers while one score is read: kit letters and channel defaults hold from
// their line to the end of the file, and helpers put their message in Error, which ReadScore
// prefixes with file and line.
struct TReader {
    TScore& Score;
    // Both the instrument index and the note are 0-based; ParseCell adds one to each.
    std::map<std::string, std::pair<int, int>> Kit;  // letter -> instrument index, note
    std::map<int, int> ChannelInstrument;             // channel (0-based) -> instrument index
    std::string Error;

    // Returns the first instrument of that name, or -1; a later instrument with a repeated name is
    // never found.
    int FindInstrument(const std::string& name) const
    {
        for (size_t i = 0; i < Score.Instruments.size(); ++i)
            if (Score.Instruments[i].Name == name)
                return int(i);
        return -1;
    }
};

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string w; stream >> w;)
        words.push_back(w);
    return words;
}

// "C4" -> 48, "F#5" -> 66, "Bb3" -> 46; -1 when the text is no note.
int NoteIndex(const std::string& text)
{
    // Semitones above C for the letters A to G, indexed from 'A'.
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G')
        return -1;
    // Example "Bb3": B gives 11, the flat makes it 10, and octave 3 adds 36, so 46.
    int semi = kSemis[text[0] - 'A'];
    size_t i = 1;
    if (text[i] == '#')
        ++semi, ++i;
    else if (text[i] == 'b')
        --semi, ++i;
    // Exactly one octave digit 0..7 must end the text, so "C#" and "C10" are rejected.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '7')
        return -1;
    int note = (text[i] - '0') * 12 + semi;
    // Sharps and flats can leave the range: "Cb0" gives -1 and "B#7" gives 96, both rejected.
    return note >= 0 && note < 96 ? note : -1;
}

// Expands "(a b)*3" groups and drops bar lines.
bool ExpandTokens(const std::vector<std::string>& in, std::vector<std::string>& out, std::string& error)
{
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == "|")
            continue;
        // Words never gives an empty word, so front() has a character to read.
        if (in[i].front() != '(') {
            out.push_back(in[i]);
            continue;
        }
        std::vector<std::string> group;
        int times = 0;
        size_t j = i;
        // A group may span words: the opening '(' is cut from the first, and the word holding ")*"
        // closes it.
        for (; j < in.size(); ++j) {
            std::string t = in[j];
            if (j == i)
                t.erase(0, 1);
            size_t close = t.find(")*");
            if (close != std::string::npos) {
                // Example "(C4 D4)*2": the last word "D4)*2" gives 2 and D4, so C4 D4 C4 D4 is
                // appended.
                times = std::atoi(t.c_str() + close + 2);
                t.erase(close);
                if (!t.empty())
                    group.push_back(t);
                break;
            }
            // Bar lines inside a group are dropped too.
            if (!t.empty() && t != "|")
                group.push_back(t);
        }
        // A missing ")*" or a count below 1, which includes a count that is not a number, fails.
        if (j == in.size() || times < 1) {
            error = "a group \"(...)\" must end with \")*N\"";
            return false;
        }
        for (int k = 0; k < times; ++k)
            out.insert(out.end(), group.begin(), group.end());
        i = j;
    }
    return true;
}

// One token into a cell; kit letters, notes with /instrument and @volume, "-" for note off.
bool ParseCell(TReader& r, const std::string& token, int channel, TCell& cell)
{
    if (token == ".")
        return true;
    if (token == "-") {
        cell.Note = 97;
        return true;
    }
    std::string body = token;
    // "C4@32" stores 0x10 + 32 = 0x30 in the volume column; the volume and effect suffixes are cut
    // before the note is read.
    if (size_t at = body.find('@'); at != std::string::npos) {
        int vol = std::atoi(body.c_str() + at + 1);
        if (vol < 0 || vol > 64) {
            r.Error = "volume must be 0..64 in \"" + token + "\"";
            return false;
        }
        cell.Volume = uint8_t(0x10 + vol);
        body.erase(at);
    }
    if (size_t bang = body.find('!'); bang != std::string::npos) {
        // The hex after '!' holds effect and parameter: "!F03" gives effect 0x0F, parameter 0x03;
        // higher digits are lost in the byte casts.
        unsigned long fx = std::strtoul(body.c_str() + bang + 1, nullptr, 16);
        cell.Effect = uint8_t(fx >> 8);
        cell.Param = uint8_t(fx);
        body.erase(bang);
    }
    // A token of only @ or ! suffixes sets volume or effect with no note.
    if (body.empty())
        return true;
    // Kit letters are looked up before notes and bring their own instrument and note.
    if (auto kit = r.Kit.find(body); kit != r.Kit.end()) {
        cell.Instrument = uint8_t(kit->second.first + 1);
        cell.Note = uint8_t(kit->second.second + 1);
        return true;
    }
    int instrument = -1;
    // An explicit /INSTRUMENT overrides the channel's default instrument.
    if (size_t slash = body.find('/'); slash != std::string::npos) {
        instrument = r.FindInstrument(body.substr(slash + 1));
        if (instrument < 0) {
            r.Error = "unknown instrument in \"" + token + "\"";
            return false;
        }
        body.erase(slash);
    } else if (auto it = r.ChannelInstrument.find(channel); it != r.ChannelInstrument.end()) {
        instrument = it->second;
    }
    int note = NoteIndex(body);
    if (note < 0) {
        r.Error = "\"" + token + "\" is no note, kit letter, \".\" or \"-\"";
        return false;
    }
    // Checked after the note, so a token that is no note reports that first.
    if (instrument < 0) {
        r.Error = "channel " + std::to_string(channel + 1) + " has no instrument for \"" + token + "\"";
        return false;
    }
    cell.Note = uint8_t(note + 1);
    cell.Instrument = uint8_t(instrument + 1);
    return true;
}

bool ReadInstrument(TReader& r, const std::vector<std::string>& w)
{
    auto dash = std::find(w.begin(), w.end(), "--");
    // A "--" and the kind tone or hit are required.
    if (w.size() < 3 || dash == w.end() || (w[2] != "tone" && w[2] != "hit")) {
        r.Error = "instrument NAME tone|hit [options] -- WAVE [voice keys]";
        return false;
    }
    TScoreInstrument ins;
    ins.Name = w[1];
    ins.Tone = w[2] == "tone";
    size_t split = size_t(dash - w.begin());
    for (size_t i = 3; i < split; ++i) {
        // need(n) checks that n values follow before "--"; otherwise the option falls to the
        // unknown-option error.
        auto need = [&](size_t n) { return i + n < split; };
        if (w[i] == "vol" && need(1)) {
            // Volume, pan and vibrato out of range are clipped silently, not reported.
            ins.Volume = std::clamp(std::atoi(w[++i].c_str()), 0, 64);
        } else if (w[i] == "pan" && need(1)) {
            ins.Pan = std::clamp(std::atoi(w[++i].c_str()), 0, 255);
        } else if (w[i] == "env" && need(4)) {
            ins.Attack = std::atof(w[i + 1].c_str());
            ins.Decay = std::atof(w[i + 2].c_str());
            ins.Sustain = std::atof(w[i + 3].c_str());
            ins.Release = std::atof(w[i + 4].c_str());
            i += 4;
        } else if (w[i] == "base" && need(1)) {
            ins.BaseNote = NoteIndex(w[++i]);
            if (ins.BaseNote < 0) {
                r.Error = "base needs a note";
                return false;
            }
        } else if (w[i] == "vibrato" && need(2)) {
            ins.VibratoDepth = std::clamp(std::atoi(w[i + 1].c_str()), 0, 15);
            ins.VibratoRate = std::clamp(std::atoi(w[i + 2].c_str()), 0, 63);
            i += 2;
        } else {
            r.Error = "unknown instrument option \"" + w[i] + "\"";
            return false;
        }
    }
    // The voice is read from the words after "--".
    if (!ParseVoice(w, split + 1, ins.Voice, r.Error))
        return false;
    if (ins.Tone && (ins.Voice.Wave == "noise" || ins.Voice.Wave == "pluck")) {
        r.Error = "a tone loops one cycle: noise and pluck voices must be hits";
        return false;
    }
    // A hit left at 440 Hz with another base note is retuned to that note from middle C: base C5
    // (60) gives 261.6256 * 2 = 523.25 Hz.
    if (!ins.Tone && ins.Voice.Freq == 440 && ins.BaseNote != 48)
        ins.Voice.Freq = 261.6256 * std::pow(2.0, (ins.BaseNote - 48) / 12.0);
    r.Score.Instruments.push_back(ins);
    return true;
}

// "3: tokens" or "2-4 step 2: C4+E4+G4 ..." inside a pattern.
bool ReadChannelLine(TReader& r, TPattern& pattern, const std::string& line)
{
    size_t colon = line.find(':');
    std::vector<std::string> head = Words(line.substr(0, colon));
    int first = 0, last = 0, step = 1;
    // sscanf reads the leading number, so "2-4" gives first 2 and the dash part gives last 4.
    if (head.empty() || std::sscanf(head[0].c_str(), "%d", &first) != 1) {
        r.Error = "a pattern line starts with a channel number and ':'";
        return false;
    }
    last = first;
    if (size_t dash = head[0].find('-'); dash != std::string::npos)
        last = std::atoi(head[0].c_str() + dash + 1);
    if (head.size() == 3 && head[1] == "step")
        step = std::max(1, std::atoi(head[2].c_str()));
    // 32 is the width of every pattern row.
    if (first < 1 || last < first || last > 32) {
        r.Error = "channels are numbered 1..32";
        return false;
    }
    std::vector<std::string> tokens;
    if (!ExpandTokens(Words(line.substr(colon + 1)), tokens, r.Error))
        return false;
    // Each token takes one row every step rows: 16 tokens of step 4 fill 64 rows, 17 overflow;
    // rows between steps stay empty.
    if (int(tokens.size()) * step > pattern.Rows) {
        r.Error = std::to_string(tokens.size()) + " steps of " + std::to_string(step) + " rows overflow " +
                  std::to_string(pattern.Rows) + " rows";
        return false;
    }
    r.Score.Channels = std::max(r.Score.Channels, last);
    // The range is cleared first, so a later line for the same channels, or one in a pattern
    // copied with from, replaces their content rather than merging.
    for (int c = first - 1; c < last; ++c)
        for (auto& row : pattern.Cells)
            row[c] = TCell{};
    for (size_t t = 0; t < tokens.size(); ++t) {
        // A chord "C4+E4+G4" gives its k-th note to the k-th channel of the range.
        std::vector<std::string> parts;
        std::stringstream chord(tokens[t]);
        for (std::string part; std::getline(chord, part, '+');)
            parts.push_back(part);
        for (int c = first - 1; c < last; ++c) {
            size_t k = size_t(c - (first - 1));
            // A chord shorter than the range leaves the remaining channels empty.
            std::string part = k < parts.size() ? parts[k] : ".";
            // A lone "-" or "." applies to every channel of the range, while a lone note goes only
            // to the first.
            if (parts.size() == 1 && (parts[0] == "-" || parts[0] == "."))
                part = parts[0];
            if (!ParseCell(r, part, c, pattern.Cells[t * step][c]))
                return false;
        }
    }
    return true;
}

}  // namespace

bool ReadScore(const std::string& path, TScore& score, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    TReader r{score, {}, {}, {}};
    TPattern* pattern = nullptr;
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = path + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // A comment starts at a '#' that begins a word, so note names like F#4 stay whole.
        for (size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1))
            if (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t') {
                // "F#4 # bass" keeps F#4 and drops "# bass", since only the second '#' follows a
                // blank.
                line.erase(hash);
                break;
            }
        std::vector<std::string> w = Words(line);
        if (w.empty())
            continue;
        const std::string& key = w[0];
        if (key == "name") {
            // The name is the raw rest of the line after "name" and one more character, trailing
            // spaces included.
            score.Name = line.substr(line.find("name") + 5);
        } else if (key == "speed" && w.size() == 2) {
            // speed, bpm and rows are clipped to their ranges without an error.
            score.Speed = std::clamp(std::atoi(w[1].c_str()), 1, 31);
        } else if (key == "bpm" && w.size() == 2) {
            score.Bpm = std::clamp(std::atoi(w[1].c_str()), 32, 255);
        } else if (key == "rows" && w.size() == 2) {
            score.Rows = std::clamp(std::atoi(w[1].c_str()), 1, 256);
        } else if (key == "restart" && w.size() == 2) {
            score.Restart = std::max(0, std::atoi(w[1].c_str()));
        } else if (key == "gain" && w.size() == 2) {
            score.GainDb = std::atof(w[1].c_str());
            // Unlike the clipped values, a gain outside -40..0 dB fails.
            if (score.GainDb > 0 || score.GainDb < -40)
                return fail("gain is in dB, from -40 to 0");
        } else if (key == "instrument") {
            if (!ReadInstrument(r, w))
                return fail(r.Error);
        } else if (key == "kit" && (w.size() == 3 || w.size() == 4)) {
            int ins = r.FindInstrument(w[2]);
            if (ins < 0)
                return fail("kit LETTER INSTRUMENT [NOTE]: unknown instrument");
            // Without a note the kit plays at the instrument's base note.
            int note = w.size() == 4 ? NoteIndex(w[3]) : score.Instruments[size_t(ins)].BaseNote;
            if (note < 0)
                return fail("kit LETTER INSTRUMENT [NOTE]: bad note");
            // Redefining a letter replaces it for later lines.
            r.Kit[w[1]] = {ins, note};
        } else if (key == "channel" && w.size() == 3) {
            int ins = r.FindInstrument(w[2]);
            int c = std::atoi(w[1].c_str());
            if (ins < 0 || c < 1 || c > 32)
                return fail("channel N INSTRUMENT: unknown instrument or channel");
            r.ChannelInstrument[c - 1] = ins;
        } else if (key == "pattern" && (w.size() == 2 || (w.size() == 4 && w[2] == "from"))) {
            TPattern p;
            p.Name = w[1];
            // A pattern takes the rows value in force when it starts; a later rows line changes
            // only later patterns.
            p.Rows = score.Rows;
            // Every row holds all 32 channels, whatever Channels becomes.
            p.Cells.assign(size_t(p.Rows), std::vector<TCell>(32));
            if (w.size() == 4) {
                auto it = std::find_if(score.Patterns.begin(), score.Patterns.end(),
                                       [&](const TPattern& q) { return q.Name == w[3]; });
                if (it == score.Patterns.end())
                    return fail("no earlier pattern " + w[3]);
                // from copies the earlier pattern whole, with its rows and cells, and only renames
                // it.
                p = *it;
                p.Name = w[1];
            }
            for (const TPattern& q : score.Patterns)
                if (q.Name == p.Name)
                    return fail("pattern " + p.Name + " is defined twice");
            score.Patterns.push_back(std::move(p));
            // Channel lines go to the latest pattern; the pointer is renewed after each push_back,
            // which may move the vector's elements.
            pattern = &score.Patterns.back();
        } else if (key == "order") {
            // Names may repeat and several order lines append to one list.
            for (size_t i = 1; i < w.size(); ++i) {
                auto it = std::find_if(score.Patterns.begin(), score.Patterns.end(),
                                       [&](const TPattern& q) { return q.Name == w[i]; });
                if (it == score.Patterns.end())
                    return fail("order names an unknown pattern " + w[i]);
                score.Order.push_back(int(it - score.Patterns.begin()));
            }
        } else if (std::isdigit(static_cast<unsigned char>(key[0])) && line.find(':') != std::string::npos) {
            if (!pattern)
                return fail("a channel line outside a pattern");
            if (!ReadChannelLine(r, *pattern, line))
                return fail(r.Error);
        } else {
            // Unknown keywords and known ones with the wrong word count both end here.
            return fail("cannot read \"" + key + "\"");
        }
    }
    if (score.Order.empty() || score.Instruments.empty())
        return fail("a score needs instruments, patterns and an order");
    if (score.Order.size() > 256 || score.Restart >= int(score.Order.size()))
        return fail("at most 256 orders, and restart must name one of them");
    // Channels is rounded up to an even count of at least 2: 3 becomes 4, 0 becomes 2.
    score.Channels = std::max(2, score.Channels + score.Channels % 2);
    return true;
}
