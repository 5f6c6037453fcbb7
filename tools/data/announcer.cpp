// The announcer: every line spoken by espeak-ng (its library) when the set is made (one voice, a little faster
// than its default), then trimmed, given a short arena echo and levelled. Also the spoken track
// numbers that confirm a track.
#include <espeak-ng/speak_lib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/data/bytes.h"
#include "tools/data/content.h"
#include "tools/data/sound_names.h"
#include "tools/data/synth.h"

namespace data {

namespace {

using namespace synth;

struct Line {
    std::string file;  // game name
    std::string text;
};

std::vector<Line> Lines() {
    std::vector<Line> lines = {
        {"sounds\\ready1.wav", "Three. Two. One."},
        {"sounds\\ready2.wav", "Get ready!"},
        {"sounds\\ready3.wav", "Pilots, ready!"},
        {"sounds\\racestart.wav", "Go!"},
        {"sounds\\racestart2.wav", "Go, go, go!"},
        {"sounds\\racestart3.wav", "Race!"},
        {"sounds\\racepersonalrecord.wav", "New personal record!"},
        {"sounds\\amazing.wav", "Amazing!"},
        {"sounds\\beautiful.wav", "Beautiful!"},
        {"sounds\\exceptional.wav", "Exceptional!"},
        {"sounds\\killing.wav", "You're killing it!"},
        {"sounds\\tooeasy.wav", "Too easy!"},
        {"sounds\\lead1.wav", "You take the lead!"},
        {"sounds\\lead2.wav", "In the lead!"},
        {"sounds\\close.wav", "Close!"},
        {"sounds\\closerace.wav", "Close race!"},
        {"sounds\\goodstart.wav", "Good start!"},
        {"sounds\\laststretch2.wav", "Last stretch!"},
        {"sounds\\nextlap.wav", "Next lap."},
        {"sounds\\nextlap2.wav", "Next lap, keep it up!"},
        {"sounds\\final.wav", "Final lap!"},
        {"sounds\\winrace.wav", "You win!"},
        {"sounds\\loserace.wav", "You lose."},
        {"sounds\\welcome2.wav", "Welcome to the Vorn Cup!"},
        {"sounds\\congrats.wav", "Congratulations!"},
        {"sounds\\congrats2.wav", "Congratulations, champion!"},
    };
    static const char* kNumbers[24] = {"one", "two", "three", "four", "five", "six", "seven", "eight",
                                       "nine", "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                                       "seventeen", "eighteen", "nineteen", "twenty", "twenty one", "twenty two",
                                       "twenty three", "twenty four"};
    for (int track = 1; track <= 24; ++track)
        lines.push_back({"sounds\\tracks\\" + TrackSoundName(track), std::string("Arena ") + kNumbers[track - 1] + "!"});
    return lines;
}

// The speech engine, loaded once per process (it cannot start again after it ends) and used by
// one line at a time (it keeps global state).
class Voice {
public:
    Voice() {
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate != kRate) throw std::runtime_error("espeak-ng does not start (tools/deps.sh installs it)");
        espeak_SetSynthCallback(&Voice::Collect);
        if (espeak_SetVoiceByName("en-us") != EE_OK) throw std::runtime_error("espeak-ng has no en-us voice");
        espeak_SetParameter(espeakRATE, 190, 0);
        espeak_SetParameter(espeakPITCH, 38, 0);
        espeak_SetParameter(espeakVOLUME, 160, 0);
    }
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    Samples Speak(const std::string& text) {
        Samples out;
        const espeak_ERROR e = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO,
                                            nullptr, &out);
        espeak_Synchronize();
        if (e != EE_OK || out.empty()) throw std::runtime_error("espeak-ng did not speak \"" + text + "\"");
        return out;
    }

private:
    static int Collect(short* wav, int count, espeak_EVENT* events) {
        if (!wav || !events) return 0;
        auto* out = static_cast<Samples*>(events->user_data);
        for (int i = 0; i < count; ++i) out->push_back(static_cast<float>(wav[i]) / 32768.0f);
        return 0;
    }
};

void Trim(Samples& s) {
    const float threshold = 0.01f;
    size_t first = 0, last = s.size();
    while (first < s.size() && std::fabs(s[first]) < threshold) ++first;
    while (last > first && std::fabs(s[last - 1]) < threshold) --last;
    const size_t margin = static_cast<size_t>(Frames(0.01));
    first = first > margin ? first - margin : 0;
    last = std::min(s.size(), last + margin);
    s = Samples(s.begin() + static_cast<std::ptrdiff_t>(first), s.begin() + static_cast<std::ptrdiff_t>(last));
}

Samples Announce(Voice& voice, const std::string& text) {
    Samples s = voice.Speak(text);
    Trim(s);
    HighPass(s, 110);
    // A gentle compressor: the announcer carries over the engines.
    float top = 0;
    for (float v : s) top = std::max(top, std::fabs(v));
    for (float& v : s) v = static_cast<float>(std::tanh(2.2 * v / std::max(top, 1e-6f)) / std::tanh(2.2));
    Echo(s, 0.075, 0.25, 0.2);
    // The compressor bends syllables off centre, which shows as a slow drift under the voice.
    HighPass(s, 40);
    Normalise(s, 0.92 * kMixHeadroom, 0.006);
    return s;
}

}  // namespace

void AddAnnouncer(DataFiles& files, const Variant&) {
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    static Voice* voice = new Voice;  // kept to the end of the process
    const std::vector<Line> lines = Lines();
    // The engine carries state from one line into the next; each line is spoken by a child of
    // this process from the state it had after start-up, so a line sounds the same whatever was
    // spoken before it. A few children at a time.
    const size_t batch = 8;
    for (size_t first = 0; first < lines.size(); first += batch) {
        std::vector<std::pair<pid_t, int>> children;
        const size_t end = std::min(lines.size(), first + batch);
        for (size_t i = first; i < end; ++i) {
            int fds[2];
            if (pipe(fds) != 0) throw std::runtime_error("no pipe for espeak-ng");
            const pid_t pid = fork();
            if (pid < 0) throw std::runtime_error("cannot fork for espeak-ng");
            if (pid == 0) {
                close(fds[0]);
                int status = 1;
                try {
                    const std::vector<uint8_t> wav = Wav(Announce(*voice, lines[i].text));
                    size_t done = 0;
                    while (done < wav.size()) {
                        const ssize_t n = write(fds[1], wav.data() + done, wav.size() - done);
                        if (n <= 0) break;
                        done += static_cast<size_t>(n);
                    }
                    status = done == wav.size() ? 0 : 1;
                } catch (...) {
                }
                _exit(status);
            }
            close(fds[1]);
            children.emplace_back(pid, fds[0]);
        }
        for (size_t k = 0; k < children.size(); ++k) {
            std::vector<uint8_t> wav;
            uint8_t buffer[65536];
            ssize_t n;
            while ((n = read(children[k].second, buffer, sizeof buffer)) > 0) wav.insert(wav.end(), buffer, buffer + n);
            close(children[k].second);
            int status = 0;
            waitpid(children[k].first, &status, 0);
            const Line& line = lines[first + k];
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || wav.size() < 44)
                throw std::runtime_error("espeak-ng did not speak \"" + line.text + "\"");
            Put(files, line.file, std::move(wav));
        }
    }
}

}  // namespace data
