#include "platform/linux/line_recognizer.h"

#include <leptonica/allheaders.h>
#include <malloc.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/linux/latin_words.h"
#include "platform/linux/reading_order.h"
#include "platform/linux/tesseract_image.h"
#include "platform/linux/text_detector.h"

namespace platform {
namespace {

using tesseract_stand_in::LineBox;
using tesseract_stand_in::PixPtr;

constexpr std::size_t index_of(Script script) { return static_cast<std::size_t>(script); }
constexpr Script kScripts[kScriptCount] = {Script::Latin, Script::Japanese, Script::SimplifiedChinese,
                                           Script::TraditionalChinese, Script::Korean};

// A reading at least this sure, in a script whose characters it holds, is taken as it is; a less
// sure one is read again in the scripts that its characters suggest, and the surest reading wins.
constexpr float kSureReading = 0.80f;
// A reading whose characters suggest no other script is read in every script when it is below
// this, or when its characters do not fit its model: the first model may have made up characters of
// its own script from another script's glyphs.
constexpr float kDoubtfulReading = 0.60f;
// A line's reading that needs the screen's script to be read too (needs_screen_script) gives way to
// the screen's script's reading of the line when that is at most this much less sure.
constexpr float kScreenScriptMargin = 0.15f;
// The captures whose scripts decide which engines load at a press and which script reads first.
constexpr std::size_t kRememberedCaptures = 3;

// Tesseract's parallel sections oversubscribe small machines (on two cores its threads took about
// seven times as long as one), and here the lines already run in parallel: each thread that runs
// an engine turns them off for itself, as the OpenMP runtime reads its thread limit only at load.
void run_single_threaded() { omp_set_max_active_levels(0); }

struct Reading;
void count_known_words(tesseract::TessBaseAPI& api, Reading& reading);

// What kinds of characters a reading holds.
struct Census {
  int latin = 0, kana = 0, hangul = 0, han = 0;

  explicit Census(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
      const auto lead = static_cast<unsigned char>(text[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
      for (std::size_t k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
      i += length;
      if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= 0xC0 && code <= 0x24F)) {
        ++latin;
      } else if (code >= 0x3040 && code <= 0x30FF) {
        ++kana;
      } else if ((code >= 0xAC00 && code <= 0xD7AF) || (code >= 0x1100 && code <= 0x11FF) ||
                 (code >= 0x3130 && code <= 0x318F)) {
        ++hangul;
      } else if ((code >= 0x4E00 && code <= 0x9FFF) || (code >= 0x3400 && code <= 0x4DBF)) {
        ++han;
      }
    }
  }
  int cjk() const { return kana + hangul + han; }
};

struct Reading {
  std::string text;
  float confidence = -1.0f;  // below every real reading
  Script script = Script::Latin;
  // Of its words of three letters or more, how many the model's word lists hold.
  int words = 0, known_words = 0;
  bool read() const { return !text.empty(); }
};

// A box's surest reading, and its reading by each model that read it: the screen as a whole then
// decides between simplified and traditional Chinese, and for the lines that need its script.
struct BoxReading {
  Reading best;
  std::array<Reading, kScriptCount> by_script;
  // Whether its reading in other scripts waits until the screen is known (read_line).
  bool waits = false;
};

bool is_chinese(Script script) { return script == Script::SimplifiedChinese || script == Script::TraditionalChinese; }

void count_known_words(tesseract::TessBaseAPI& api, Reading& reading) {
  std::unique_ptr<tesseract::ResultIterator> word(api.GetIterator());
  if (!word) return;
  do {
    std::unique_ptr<char[]> text(word->GetUTF8Text(tesseract::RIL_WORD));
    // Words of one or two letters are in every list.
    if (!text || Census(text.get()).latin < 3) continue;
    ++reading.words;
    reading.known_words += word->WordIsFromDictionary() ? 1 : 0;
  } while (word->Next(tesseract::RIL_WORD));
}

// The text without its e-mail and web addresses, which are written in Latin letters in any script.
std::string without_addresses(const std::string& text) {
  std::istringstream in(text);
  std::string rest;
  for (std::string word; in >> word;) {
    if (word.find('@') == std::string::npos && word.find("://") == std::string::npos && word.rfind("www.", 0) != 0) {
      rest += word + ' ';
    }
  }
  return rest;
}

// True when the reading holds the characters of the script that read it.
bool fits_script(const Reading& reading) {
  Census census(reading.text);
  if (census.latin == 0 && census.cjk() == 0) return true;  // digits and signs: any script reads them
  // "发件人 : 李华 <lihua@example.cn>" is a line in Han characters, its address aside.
  if (const Census rest(without_addresses(reading.text)); rest.cjk() > 0) census = rest;
  switch (reading.script) {
    case Script::Latin:
      // From other scripts' glyphs a Latin model makes up a few letters and signs, fairly surely,
      // but seldom the words of its lists.
      return census.cjk() == 0 && (reading.confidence >= kSureReading ||
                                   (reading.words > 0 && 2 * reading.known_words >= reading.words));
    case Script::Japanese:
      return census.kana + census.han > census.latin;
    case Script::Korean:
      return census.hangul > census.latin;
    case Script::SimplifiedChinese:
    case Script::TraditionalChinese:
      return census.han > census.latin;
  }
  return true;
}

// Tesseract writes a space between some Chinese and Japanese characters (U+3000…U+9FFF: their
// UTF-8 starts with 0xE3…0xE9); the system's recogniser does not. Korean keeps its spaces.
bool is_han_or_kana_lead(const std::string& text, std::size_t at) {
  return at < text.size() && static_cast<unsigned char>(text[at]) >= 0xE3 && static_cast<unsigned char>(text[at]) <= 0xE9;
}

std::string tidy(std::string text) {
  const auto first = text.find_first_not_of(" \n\t");
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \n\t") - first + 1);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\t') {
      if (out.empty() || out.back() != ' ') out += ' ';
      continue;
    }
    if (c == ' ' && out.size() >= 3 && is_han_or_kana_lead(out, out.size() - 3) && is_han_or_kana_lead(text, i + 1)) {
      continue;
    }
    out += c;
  }
  return out;
}

// The screen's Chinese lines in the variant whose model read all of them more surely: a screen is
// written in one of the two, and either model alone reads the other's characters as its own forms.
void choose_chinese_variant(std::vector<BoxReading>& readings) {
  double simplified_lead = 0;
  auto both = [](const BoxReading& box) {
    return is_chinese(box.best.script) && box.by_script[index_of(Script::SimplifiedChinese)].read() &&
           box.by_script[index_of(Script::TraditionalChinese)].read();
  };
  for (const BoxReading& box : readings) {
    if (both(box)) {
      simplified_lead += box.by_script[index_of(Script::SimplifiedChinese)].confidence -
                         box.by_script[index_of(Script::TraditionalChinese)].confidence;
    }
  }
  const Script variant = simplified_lead >= 0 ? Script::SimplifiedChinese : Script::TraditionalChinese;
  for (BoxReading& box : readings) {
    if (both(box)) box.best = box.by_script[index_of(variant)];
  }
}

// How many characters other than spaces `text` holds.
std::size_t characters_in(const std::string& text) {
  return std::count_if(text.begin(), text.end(), [](char c) { return c != ' ' && (c & 0xC0) != 0x80; });
}

// The script in which most of the screen's characters were read.
Script main_script(const std::vector<BoxReading>& readings) {
  std::array<std::size_t, kScriptCount> characters{};
  for (const BoxReading& box : readings) characters[index_of(box.best.script)] += characters_in(box.best.text);
  return static_cast<Script>(std::max_element(characters.begin(), characters.end()) - characters.begin());
}

// Whether the screen is written in Japanese: of its lines read in CJK characters, at least half
// hold kana, which Chinese has none of.
bool shows_kana(const std::vector<BoxReading>& readings) {
  int cjk = 0, kana = 0;
  for (const BoxReading& box : readings) {
    const Census census(box.best.text);
    cjk += census.cjk() > 0 ? 1 : 0;
    kana += census.kana > 0 ? 1 : 0;
  }
  return cjk > 0 && 2 * kana >= cjk;
}

// Whether `script` is the one the screen is written in, as the lines read surely so far tell: only
// when they hold at least half of its characters, as a model that read first may have made up
// characters of its own from another script's glyphs, doubtfully. Japanese where they show kana;
// else the script of most of their characters, the two Chinese ones as one (each model reads the
// other's characters), and Japanese read without kana as Chinese.
std::function<bool(Script)> of_screen(const std::vector<BoxReading>& readings) {
  std::vector<BoxReading> sure;
  std::size_t characters = 0, surely = 0;
  for (const BoxReading& box : readings) {
    characters += characters_in(box.best.text);
    if (box.best.confidence >= kSureReading && fits_script(box.best)) {
      sure.push_back(box);
      surely += characters_in(box.best.text);
    }
  }
  if (surely == 0 || 2 * surely < characters) return [](Script) { return false; };
  if (shows_kana(sure)) return [](Script script) { return script == Script::Japanese; };
  const Script main = main_script(sure);
  if (is_chinese(main) || main == Script::Japanese) return is_chinese;
  return [main](Script script) { return script == main; };
}

// Whether a line needs to be read in the screen's script too, which then wins unless it is much
// less sure. On a screen written in a CJK script, a short line of it that its model reads
// doubtfully (small text, an unusual font) can come out of the Latin model as a few letters and
// signs just as surely, and a date or "오후 3:35" as digits alone. And the Chinese and Japanese
// models make up characters of their own from Hangul, often surely: read first after Chinese
// captures, a Korean screen's name and date lines came out as Han characters.
bool needs_screen_script(Script screen, const BoxReading& box) {
  if (screen == Script::Latin || box.best.script == screen) return false;
  if (box.best.script == Script::Latin) {
    return Census(box.best.text).latin == 0 || box.best.confidence < kSureReading;
  }
  return screen == Script::Korean || (screen == Script::Japanese && is_chinese(box.best.script));
}

// One character read in a box far lower than the screen's lines is a mark, not text: the end of a
// quote's bar beside a line (read as "E"), a part of an emoji that the blanking left. A box of one
// letter is lower than one of words of its size (it grows back by its area over its perimeter), so
// a lone capital beside words with descenders can be as low as kDoubtfulMarkHeight of the usual
// height: that low, only a doubtful reading is taken for a mark.
constexpr double kMarkHeight = 0.5;
constexpr double kDoubtfulMarkHeight = 0.6;
bool is_mark(const Reading& reading, int height, int usual_height) {
  if (characters_in(reading.text) != 1) return false;
  return height < kMarkHeight * usual_height ||
         (height < kDoubtfulMarkHeight * usual_height && reading.confidence < kSureReading);
}

// Whether a model of a CJK script that `among` holds read the line in that script's characters.
bool read_by_own_cjk_model(const BoxReading& box, const std::function<bool(Script)>& among) {
  return std::any_of(std::begin(kScripts), std::end(kScripts), [&](Script script) {
    const Reading& reading = box.by_script[index_of(script)];
    return script != Script::Latin && among(script) && reading.read() && fits_script(reading);
  });
}

// Whether a line that waited for the screen (read_line) goes on to the scripts that have not read
// it. Not when it was read as one character or none: a mark, a part of an icon or an emoji far
// more often than a word, and on a screen in another script its model reads the line anyway when
// it needs to (needs_screen_script). Nor when the screen is in a CJK script whose model read the
// line in its characters, doubtful as it is: a screen's lines are in its script or Latin, and the
// models of the other CJK scripts would only make up characters of their own from it. (A Latin
// model's reading of other scripts' glyphs can hold words of its lists, and a screen read first in
// Latin can look Latin before those lines have gone on.)
bool goes_on(const BoxReading& box, const std::function<bool(Script)>& of_screen) {
  return characters_in(box.best.text) > 1 && !read_by_own_cjk_model(box, of_screen);
}

// Runs `task` for items 0, 1, … on `workers` threads at once, this one among them, as `find` makes
// them known: `find` is given `known(count)` to call each time the items known reach `count` in
// all, and returns once no more will come.
void in_parallel(unsigned workers, const std::function<void(const std::function<void(std::size_t)>&)>& find,
                 const std::function<void(std::size_t)>& task) {
  std::mutex lock;
  std::condition_variable more;
  std::size_t known = 0, next = 0;
  bool all = false;
  auto work = [&] {
    run_single_threaded();
    for (;;) {
      std::unique_lock hold(lock);
      more.wait(hold, [&] { return next < known || all; });
      if (next == known) return;
      const std::size_t item = next++;
      hold.unlock();
      task(item);
    }
  };
  std::vector<std::thread> threads;
  for (unsigned w = 1; w < workers; ++w) threads.emplace_back(work);
  find([&](std::size_t count) {
    {
      std::lock_guard hold(lock);
      known = count;
    }
    more.notify_all();
  });
  {
    std::lock_guard hold(lock);
    all = true;
  }
  more.notify_all();
  work();
  for (auto& thread : threads) thread.join();
}

// Runs `task` for items 0 … count-1 on at most `workers` threads, this one among them; none are
// started for no items.
void in_parallel(unsigned workers, std::size_t count, const std::function<void(std::size_t)>& task) {
  if (count == 0) return;
  in_parallel(static_cast<unsigned>(std::min<std::size_t>(workers, count)),
              [&](const std::function<void(std::size_t)>& known) { known(count); }, task);
}

}  // namespace

LineRecognizerOptions default_line_recognizer_options() {
  LineRecognizerOptions options;
  options.detector_model = QUILLORY_DETECTOR_MODEL;
  // Debian's script models (tesseract-ocr-script-*), chosen by the recognition benchmark. English
  // alone drops the accents of the other languages; the Latin script model reads them, with the
  // word lists of the interface's Latin-script languages (latin_ui, made at build time), and the
  // Spanish and French models for the words it doubts (alone it reads "¡Sí" as ";Sí" and
  // "l'après-midi" as "Fapres-midi"). The German model read every German case as the script model
  // does, umlauts, ß and „quotes“ alike, and took 14 MiB more, a tenth of a capture's memory.
  options.tessdata = QUILLORY_TESSDATA;
  options.models = {"latin_ui+spa+fra", "Japanese", "Hangul", "HanS", "HanT"};
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      options.locale = value;
      break;
    }
  }
  return options;
}

std::vector<Script> scripts_of_locale(const std::string& locale) {
  // "language[_TERRITORY][.codeset][@modifier]"
  const std::string name = locale.substr(0, locale.find_first_of(".@"));
  const std::string language = name.substr(0, name.find('_'));
  const std::string territory = name.size() > language.size() ? name.substr(language.size() + 1) : "";
  std::optional<Script> own;
  if (language == "ja") {
    own = Script::Japanese;
  } else if (language == "ko") {
    own = Script::Korean;
  } else if (language == "zh") {
    const bool traditional = territory == "TW" || territory == "HK" || territory == "MO";
    own = traditional ? Script::TraditionalChinese : Script::SimplifiedChinese;
  }
  return {own.value_or(Script::Latin)};
}

namespace {

// An engine of `script`'s model, ready to read; null when that model is not installed.
std::unique_ptr<tesseract::TessBaseAPI> load_engine(const LineRecognizerOptions& options, Script script) {
  auto loaded = std::make_unique<tesseract::TessBaseAPI>();
  // Tesseract's progress notes would otherwise reach standard error; light-on-dark lines are
  // inverted beforehand, so its own second, inverted reading would only cost time.
  std::vector<std::string> names{"debug_file", "tessedit_do_invert"}, values{"/dev/null", "0"};
  // Tesseract treats Hangul like the scripts written without spaces: a syllable outside the word
  // list becomes a word of its own, and its words are written with a space between each two
  // ("회 의 실 입니다"). Korean is written with spaces: only those that the model reads are kept.
  if (script == Script::Korean) {
    names.push_back("preserve_interword_spaces");
    values.push_back("1");
  }
  if (loaded->Init(options.tessdata.c_str(), options.models[index_of(script)].c_str(), tesseract::OEM_LSTM_ONLY, nullptr,
                   0, &names, &values, false) != 0) {
    return nullptr;
  }
  loaded->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
  // An engine's first reading sets up what every later one reuses: it is done here, at loading.
  if (PixPtr blank{pixCreate(64, 32, 8)}) {
    pixSetAllArbitrary(blank.get(), 255);
    loaded->SetImage(blank.get());
    (void)loaded->Recognize(nullptr);
    loaded->Clear();
  }
  return loaded;
}

// The line's words as the engine read them, each letter with the blank after it: the widest run of
// columns without ink, within the word's height, between that letter's middle and the next one's.
std::vector<tesseract_stand_in::ReadWord> words_read(tesseract::TessBaseAPI& api, Pix* line) {
  std::vector<tesseract_stand_in::ReadWord> words;
  std::unique_ptr<tesseract::ResultIterator> word(api.GetIterator());
  if (!word || pixGetDepth(line) != 8) return words;
  constexpr l_uint32 kInk = 128;  // the prepared line is dark text on white
  const l_int32 width = pixGetWidth(line), height = pixGetHeight(line);
  do {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!word->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom)) continue;
    top = std::max(0, top), bottom = std::min(height, bottom);
    auto blank_column = [&](l_int32 x) {
      for (l_int32 y = top; y < bottom; ++y) {
        l_uint32 value = 255;
        pixGetPixel(line, x, y, &value);
        if (value < kInk) return false;
      }
      return true;
    };
    tesseract_stand_in::ReadWord read;
    std::optional<int> middle;
    tesseract::ResultIterator letter(*word);
    do {
      std::unique_ptr<char[]> text(letter.GetUTF8Text(tesseract::RIL_SYMBOL));
      int l = 0, t = 0, r = 0, b = 0;
      letter.BoundingBox(tesseract::RIL_SYMBOL, &l, &t, &r, &b);
      if (middle) {
        int widest = 0, run = 0;
        for (l_int32 x = std::max(0, *middle); x < std::min(width, (l + r) / 2); ++x) {
          run = blank_column(x) ? run + 1 : 0;
          widest = std::max(widest, run);
        }
        read.blanks.push_back(widest);
      }
      read.letters.emplace_back(text ? text.get() : "");
      middle = (l + r) / 2;
    } while (!letter.IsAtFinalElement(tesseract::RIL_WORD, tesseract::RIL_SYMBOL) && letter.Next(tesseract::RIL_SYMBOL));
    words.push_back(std::move(read));
  } while (word->Next(tesseract::RIL_WORD));
  return words;
}

Reading read_with(tesseract::TessBaseAPI& api, Pix* line, Script script) {
  Reading reading;
  reading.script = script;
  api.SetImage(line);
  api.SetSourceResolution(pixGetXRes(line));
  if (api.Recognize(nullptr) == 0) {
    std::unique_ptr<char[]> text(api.GetUTF8Text());
    if (text) reading.text = tidy(text.get());
    // Latin text, whichever model read it, against that model's word lists: the engine is lent to
    // this reading alone, so no other engine may be asked.
    if (Census(reading.text).cjk() == 0) {
      auto is_word = [&](const std::string& word) { return api.IsValidWord(word.c_str()) != 0; };
      reading.text = tesseract_stand_in::part_joined_words(reading.text, [&] { return words_read(api, line); }, is_word);
      reading.text = tesseract_stand_in::mend_capital_i(reading.text, is_word);
    }
    if (reading.read()) reading.confidence = static_cast<float>(api.MeanTextConf()) / 100.0f;
    count_known_words(api, reading);
  }
  api.Clear();
  return reading;
}

// The line read first in the script expected, then in the scripts that its characters suggest
// while it is doubtful, then, while it is still doubtful, in Latin and the other scripts; the
// surest reading. With `wait`, three kinds of line stop before models that they seldom need, each
// about 50 MiB, and are marked as waiting for the screen (goes_on; read again without): a line that
// the Japanese model reads fairly surely as kanji alone (a name, a heading), before the Chinese
// models; one that the Chinese models read doubtfully in Han characters, before the Japanese one;
// and one still doubtful once its script and Latin have read it, before the others.
BoxReading read_line(const std::vector<Script>& expected, const std::function<Reading(Script)>& read_in,
                     bool wait) {
  BoxReading box;
  std::array<bool, kScriptCount> tried{};
  auto untried = [&](Script s) { return !tried[index_of(s)]; };
  auto first_untried = [&](std::initializer_list<Script> among) -> std::optional<Script> {
    for (Script s : expected) {
      if (untried(s) && std::find(among.begin(), among.end(), s) != among.end()) return s;
    }
    return std::nullopt;
  };
  Reading best;
  std::optional<Script> next = expected.front();
  while (next) {
    tried[index_of(*next)] = true;
    Reading reading = read_in(*next);
    if (reading.read() && reading.confidence > best.confidence) best = reading;
    box.by_script[index_of(reading.script)] = reading;
    const Census census(reading.text);
    next.reset();
    if (is_chinese(reading.script) && census.han > 0 && census.kana == 0) {
      // Each Chinese model reads the other's characters too, as its own forms and often surely:
      // the two readings of all such lines side by side tell simplified from traditional text.
      next = first_untried({Script::SimplifiedChinese, Script::TraditionalChinese});
      if (next) continue;
    }
    if (best.read() && best.confidence >= kSureReading && fits_script(best)) break;
    if (wait && reading.script == Script::Japanese && best.script == Script::Japanese && census.han > 0 &&
        census.kana == 0 && census.hangul == 0 && best.confidence >= kDoubtfulReading) {
      box.waits = true;
      break;
    }
    if (census.hangul > 0 && untried(Script::Korean)) {
      next = Script::Korean;
    } else if (census.kana > 0 && untried(Script::Japanese)) {
      next = Script::Japanese;
    } else if (census.han > 0) {
      next = first_untried({Script::SimplifiedChinese, Script::TraditionalChinese, Script::Japanese});
      if (wait && next == Script::Japanese && is_chinese(best.script) && fits_script(best)) {
        box.waits = true;
        break;
      }
    } else if (census.latin > census.cjk() && untried(Script::Latin)) {
      next = Script::Latin;
    }
    if (!next && (!best.read() || best.confidence < kDoubtfulReading || !fits_script(best))) {
      next = first_untried({Script::Latin, Script::Japanese, Script::Korean, Script::SimplifiedChinese,
                            Script::TraditionalChinese});
      // Only a line that may not go on (goes_on) waits: the others go on now, beside the lines
      // still being read in other scripts.
      if (wait && next && *next != Script::Latin &&
          (characters_in(best.text) <= 1 || read_by_own_cjk_model(box, [](Script) { return true; }))) {
        box.waits = true;
        break;
      }
    }
  }
  box.best = std::move(best);
  return box;
}

}  // namespace

LineRecognizer::LineRecognizer(LineRecognizerOptions options)
    : options_(std::move(options)),
      workers_(options_.workers != 0 ? options_.workers
                                     : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers)),
      before_captures_{scripts_of_locale(options_.locale)} {
  setMsgSeverity(L_SEVERITY_NONE);
  housekeeper_ = std::thread([this] { housekeeping(); });
}

LineRecognizer::~LineRecognizer() {
  (void)shut_down();
  // Here, unlike at the program's end, a load under way is waited for: it fills this object.
  if (housekeeper_.joinable()) housekeeper_.join();
  std::lock_guard lock(use_);
  release();
}

bool LineRecognizer::shut_down() {
  bool loading;
  {
    std::lock_guard lock(orders_);
    stop_ = true;
    loading = loading_;
  }
  wake_.notify_all();
  // A model being read cannot be left halfway; the housekeeper ends after it, and the program
  // need not wait for that.
  if (loading) return false;
  if (housekeeper_.joinable()) housekeeper_.join();
  return true;
}

void LineRecognizer::prepare() { touch(true); }

// Moves the idle deadline on, with a press's order to load in the same step: the housekeeper never
// frees what a press is about to use.
void LineRecognizer::touch(bool press) {
  {
    std::lock_guard lock(orders_);
    pressed_ = pressed_ || press;
    loaded_ = true;
    idle_at_ = std::chrono::steady_clock::now() + options_.idle_release;
  }
  wake_.notify_all();
}

void LineRecognizer::housekeeping() {
  run_single_threaded();
  std::unique_lock lock(orders_);
  for (;;) {
    if (stop_) return;
    if (pressed_) {
      pressed_ = false;
      lock.unlock();
      load_at_press();
      lock.lock();
      // Set after the loading, by the thread that also frees: nothing loaded is freed before its time.
      idle_at_ = std::chrono::steady_clock::now() + options_.idle_release;
      continue;
    }
    if (loaded_ && std::chrono::steady_clock::now() >= idle_at_) {
      lock.unlock();
      {
        std::lock_guard use(use_);
        std::lock_guard again(orders_);
        // A recognition or a press since the deadline was set moved it on.
        if (!pressed_ && std::chrono::steady_clock::now() >= idle_at_) {
          release();
          loaded_ = false;
        }
      }
      lock.lock();
      continue;
    }
    if (loaded_) {
      wake_.wait_until(lock, idle_at_);
    } else {
      wake_.wait(lock);
    }
  }
}

// The scripts that the last captures read, most lines first; before the first capture, those of
// the user's locale.
std::vector<std::vector<Script>> LineRecognizer::scripts_of_last_captures() const {
  std::lock_guard lock(lending_);
  return recent_.empty() ? before_captures_ : recent_;
}

// On the housekeeper: the detector, then an engine of each script that the last captures read,
// most likely first, one after the other. Each step first asks whether the program is ending, and
// says while it runs that it cannot be left.
void LineRecognizer::load_at_press() {
  auto start = [this] {
    std::lock_guard lock(orders_);
    loading_ = !stop_;
    return loading_;
  };
  auto done = [this] {
    std::lock_guard lock(orders_);
    loading_ = false;
  };
  keep_engines_needed_lately();
  if (!start()) return;
  (void)detector_for_use();  // a failure is reported by the recognition that needs it
  done();
  std::vector<Script> wanted;
  for (const auto& capture : scripts_of_last_captures()) {
    for (Script script : capture) {
      if (std::find(wanted.begin(), wanted.end(), script) == wanted.end()) wanted.push_back(script);
    }
  }
  for (Script script : wanted) {
    if (!start()) return;
    {
      std::unique_lock lock(lending_);
      Engines& engines = engines_[index_of(script)];
      if (engines.held == 0 && !engines.unavailable) {
        if (Engine engine = load_engine_counted(script, lock)) engines.idle.push_back(std::move(engine));
      }
    }
    returned_.notify_all();
    done();
  }
}

bool LineRecognizer::Engines::free_idle(std::size_t keep) {
  const bool any = held > keep && !idle.empty();
  while (held > keep && !idle.empty()) {
    idle.pop_back();
    --held;
  }
  return any;
}

// A new engine of `script`, counted as held and as loading while it loads; `lock`, on lending_, is
// let go meanwhile. Null, and the script marked unavailable, when its model cannot be loaded.
LineRecognizer::Engine LineRecognizer::load_engine_counted(Script script, std::unique_lock<std::mutex>& lock) {
  Engines& engines = engines_[index_of(script)];
  ++engines.held;
  ++engines.loading;
  // The first engine of a CJK script lowers the others' limits: their idle second engines go now,
  // a lent one when it is given back.
  bool freed = false;
  for (Script other : kScripts) freed = engines_[index_of(other)].free_idle(engine_limit(other)) || freed;
  if (freed) malloc_trim(0);
  lock.unlock();
  Engine engine = load_engine(options_, script);
  lock.lock();
  --engines.loading;
  if (!engine) {
    --engines.held;
    engines.unavailable = true;  // the other scripts still read
    returned_.notify_all();
  }
  return engine;
}

// An engine of `script` for one reading: an idle one, or one loaded now while the limit leaves
// room, or else the next one given back. Null when the script's model cannot be loaded.
LineRecognizer::Engine LineRecognizer::borrow(Script script) {
  std::unique_lock lock(lending_);
  Engines& engines = engines_[index_of(script)];
  for (;;) {
    if (engines.unavailable) return nullptr;
    if (!engines.idle.empty()) {
      Engine engine = std::move(engines.idle.back());
      engines.idle.pop_back();
      engines.used = true;
      return engine;
    }
    if (engines.held < engine_limit(script)) {
      engines.used = true;
      return load_engine_counted(script, lock);
    }
    returned_.wait(lock);
  }
}

// How many engines of `script` may be held now (caller holds lending_): more than one only while no
// other script but Latin holds any.
std::size_t LineRecognizer::engine_limit(Script script) const {
  for (Script other : kScripts) {
    if (other != script && other != Script::Latin && engines_[index_of(other)].held > 0) return 1;
  }
  return engines_allowed(script);
}

void LineRecognizer::give_back(Script script, Engine engine) {
  if (!engine) return;
  {
    std::lock_guard lock(lending_);
    Engines& engines = engines_[index_of(script)];
    if (engines.held > engine_limit(script)) {
      --engines.held;
      engine.reset();
    } else {
      engines.idle.push_back(std::move(engine));
    }
  }
  returned_.notify_all();
}

// The detector, loaded now unless it is held or being loaded.
shell::Result<tesseract_stand_in::TextDetector*> LineRecognizer::detector_for_use() {
  std::unique_lock lock(lending_);
  returned_.wait(lock, [this] { return !detector_loading_; });
  if (detector_) return detector_.get();
  detector_loading_ = true;
  lock.unlock();
  auto model = tesseract_stand_in::TextDetector::load(options_.detector_model);
  lock.lock();
  detector_loading_ = false;
  returned_.notify_all();
  if (!model) return model.error();
  detector_ = std::move(*model);
  return detector_.get();
}

// Notes the scripts that the recognition just ended read in, doubtful readings included.
void LineRecognizer::remember_scripts_used() {
  std::lock_guard lock(lending_);
  std::array<bool, kScriptCount> used{};
  for (std::size_t s = 0; s < kScriptCount; ++s) {
    used[s] = engines_[s].used;
    engines_[s].used = false;
  }
  needed_lately_.push_back(used);
  if (needed_lately_.size() > kRememberedCaptures) needed_lately_.erase(needed_lately_.begin());
}

// Frees the idle engines of the scripts that none of the last captures read in: each takes tens of
// MiB. At a press, so that what the capture then needs loads during the selection.
void LineRecognizer::keep_engines_needed_lately() {
  std::lock_guard lock(lending_);
  bool freed = false;
  for (std::size_t s = 0; s < kScriptCount; ++s) {
    if (std::any_of(needed_lately_.begin(), needed_lately_.end(), [&](auto& used) { return used[s]; })) continue;
    freed = engines_[s].free_idle(0) || freed;
  }
  if (freed) malloc_trim(0);
}

// Everything that recognition loaded, given back to the system. Caller holds use_, and the
// housekeeper is not loading: nothing is lent.
void LineRecognizer::release() {
  {
    std::lock_guard lock(lending_);
    for (Engines& engines : engines_) engines = Engines{};
    detector_.reset();
  }
  // Tesseract keeps its word lists in a process-wide cache until asked to drop the unused ones.
  tesseract::TessBaseAPI::ClearPersistentCache();
  malloc_trim(0);
}

std::size_t LineRecognizer::engines_held() const {
  std::lock_guard lock(lending_);
  std::size_t held = 0;
  for (const Engines& engines : engines_) held += engines.held - engines.loading;
  return held;
}

std::vector<Script> LineRecognizer::scripts_held() const {
  std::lock_guard lock(lending_);
  std::vector<Script> held;
  for (std::size_t s = 0; s < kScriptCount; ++s) {
    if (engines_[s].held > engines_[s].loading) held.push_back(static_cast<Script>(s));
  }
  return held;
}

bool LineRecognizer::detector_held() const {
  std::lock_guard lock(lending_);
  return detector_ != nullptr;
}

shell::Result<TextObservations> LineRecognizer::recognize(const std::string& path) {
  auto image = tesseract_stand_in::read_image(path);
  if (!image) return image.error();

  std::lock_guard lock(use_);
  struct Touch {
    LineRecognizer& self;
    ~Touch() { self.touch(); }
  } touch_when_done{*this};
  auto detector = detector_for_use();
  if (!detector) return detector.error();

  // The scripts by how many lines the last captures read in them; the rest in a fixed order.
  std::array<double, kScriptCount> weight{};
  double share = 1.0;
  const auto last_captures = scripts_of_last_captures();
  for (auto capture = last_captures.rbegin(); capture != last_captures.rend(); ++capture, share /= 2) {
    for (std::size_t rank = 0; rank < capture->size(); ++rank) weight[index_of((*capture)[rank])] += share / (rank + 1);
  }
  std::vector<Script> expected(std::begin(kScripts), std::end(kScripts));
  std::stable_sort(expected.begin(), expected.end(),
                   [&](Script a, Script b) { return weight[index_of(a)] > weight[index_of(b)]; });

  // A reading of `line` in `script` with an engine lent for it.
  auto read_in = [this](Pix* line, Script script) {
    Engine engine = borrow(script);
    if (!engine) {
      Reading none;
      none.script = script;
      return none;
    }
    Reading reading = read_with(*engine, line, script);
    give_back(script, std::move(engine));
    return reading;
  };
  // The lines are read as the detector finds them, from the top down, while it goes on below.
  std::mutex found_lock;
  std::vector<LineBox> boxes;
  std::deque<BoxReading> found;  // one for each box; a reading thread's stays where it is
  in_parallel(
      workers_,
      [&](const auto& known) {
        (void)(*detector)->detect(image->get(), [&](const std::vector<LineBox>& more) {
          std::size_t count;
          {
            std::lock_guard lock(found_lock);
            boxes.insert(boxes.end(), more.begin(), more.end());
            while (found.size() < boxes.size()) found.emplace_back();
            count = boxes.size();
          }
          known(count);
        });
      },
      [&](std::size_t i) {
        LineBox box;
        BoxReading* reading;
        {
          std::lock_guard lock(found_lock);
          box = boxes[i];
          reading = &found[i];
        }
        PixPtr line = tesseract_stand_in::prepare_line(image->get(), box);
        if (line) *reading = read_line(expected, [&](Script script) { return read_in(line.get(), script); }, true);
      });
  std::vector<BoxReading> readings(std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  // The lines that waited for the screen go on where it needs them, their readings so far reused.
  std::vector<std::size_t> going_on;
  const auto screen_writes = of_screen(readings);
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (readings[i].waits && goes_on(readings[i], screen_writes)) going_on.push_back(i);
  }
  in_parallel(workers_, going_on.size(), [&](std::size_t k) {
    BoxReading& box = readings[going_on[k]];
    PixPtr line = tesseract_stand_in::prepare_line(image->get(), boxes[going_on[k]]);
    if (!line) return;
    const BoxReading had = box;
    box = read_line(expected, [&](Script script) {
      const Reading& before = had.by_script[index_of(script)];
      return before.read() ? before : read_in(line.get(), script);
    }, false);
  });
  const auto lines = tesseract_stand_in::reading_order(boxes);
  {
    std::lock_guard lending(lending_);
    if (!boxes.empty() && std::all_of(engines_.begin(), engines_.end(), [](auto& e) { return e.unavailable; })) {
      return shell::fail("text recognition is not available: the Tesseract model \"" + options_.models[0] +
                         "\" cannot be loaded");
    }
  }

  choose_chinese_variant(readings);
  const Script screen = main_script(readings);
  std::vector<std::size_t> doubtful;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (needs_screen_script(screen, readings[i])) doubtful.push_back(i);
  }
  in_parallel(workers_, doubtful.size(), [&](std::size_t k) {
    BoxReading& box = readings[doubtful[k]];
    Reading& own = box.by_script[index_of(screen)];
    if (!own.read()) {
      PixPtr line = tesseract_stand_in::prepare_line(image->get(), boxes[doubtful[k]]);
      if (line) own = read_in(line.get(), screen);
    }
    if (own.read() && own.confidence + kScreenScriptMargin >= box.best.confidence) box.best = own;
  });

  std::vector<TextObservation> observations;
  std::array<std::size_t, kScriptCount> lines_read{};
  std::vector<int> heights;
  for (const LineBox& box : boxes) heights.push_back(box.bottom - box.top);
  std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
  const int usual_height = heights.empty() ? 0 : heights[heights.size() / 2];
  for (const auto& line : lines) {
    std::string text;
    float sum = 0.0f;
    int parts = 0;
    for (std::size_t i : line) {
      const Reading& reading = readings[i].best;
      if (!reading.read() || is_mark(reading, boxes[i].bottom - boxes[i].top, usual_height)) continue;
      if (!text.empty()) text += ' ';
      text += reading.text;
      sum += reading.confidence;
      ++parts;
      ++lines_read[index_of(reading.script)];
    }
    if (parts > 0) observations.push_back(TextObservation{{RecognizedText{std::move(text), sum / parts}}});
  }
  std::vector<Script> used;
  for (Script script : kScripts) {
    if (lines_read[index_of(script)] > 0) used.push_back(script);
  }
  std::stable_sort(used.begin(), used.end(),
                   [&](Script a, Script b) { return lines_read[index_of(a)] > lines_read[index_of(b)]; });
  if (!used.empty()) {
    std::lock_guard lending(lending_);
    recent_.push_back(std::move(used));
    if (recent_.size() > kRememberedCaptures) recent_.erase(recent_.begin());
  }
  remember_scripts_used();
  return TextObservations(std::move(observations));
}

}  // namespace platform
