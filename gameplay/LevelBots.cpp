// The bots that play a day.
#include "gameplay/LevelBots.h"

#include "foundation/Geometry.h"
#include "foundation/Random.h"
#include "gameplay/Combining.h"
#include "gameplay/Level.h"
#include "gameplay/LevelFlow.h"
#include "gameplay/LevelInput.h"
#include "gameplay/LevelSession.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <vector>

namespace {

constexpr int64_t kThinkTime = 350;        // ms the greedy bot takes for each click
constexpr int32_t kRandomMin = 250;        // ms between the random bot's clicks
constexpr int32_t kRandomMax = 1000;
constexpr int32_t kCrowdedFill = 70;       // percent: the greedy bot clears the belt beyond this
// How the greedy bot weighs a drop: an outfit a customer waits for, a finished outfit, and
// each equal half finished with it (a combo pays every outfit one more and leaves a bag).
constexpr int32_t kWantedWorth = 4000;
constexpr int32_t kFinishedWorth = 2000;
constexpr int32_t kComboPieceWorth = 1500;
constexpr int32_t kPositionShare = 10;  // path units per point: the piece nearest the hatch first
constexpr uint32_t kBotSeedSalt = 0x9E3779B9u;  // the bots draw from their own stream
const TPoint kEmptySpot{5, 5};
constexpr int32_t kScreenWide = 800;  // a right click here lets go of the selection

// The person-like players. The click times are those of a pointing task with a choice
// before it: about 0.4 s to reach a moving target of a piece's size (Fitts' law with the
// belt's distances) and 0.3 to 0.5 s to choose among the pieces in view (Hick's law over
// five to ten pieces); a practised player overlaps the two. Response times spread
// log-normally with a sigma of 0.3 to 0.5. The slips are the rates of wrong selections seen
// in timed point-and-click tasks with moving targets (5 to 15 %). The notice times are a
// glance away from the belt to the counter every second or two. The search times are
// those of a cluttered visual search for one object of about 60 x 60 pixels (3 to 6 s).
constexpr TPersonProfile kPersons[] = {
    // name     click ms  spread  mistakes  notice ms  spread  search ms  stream
    {"player", 900, 0.35, 0.08, 1000, 0.4, 3500, 0x50A7E3C1u},
    {"relaxed", 1300, 0.45, 0.12, 1500, 0.5, 5000, 0x2B6F19D5u},
};
constexpr int64_t kFastestClick = 250;       // ms: no hand clicks again sooner
constexpr int32_t kBesideMiss = 40;          // px from the aimed point: about half a piece
constexpr double kLongestSearchShare = 6.0;  // a search this many means long is cut short: the part is seen at last
// Measuring how hidden a search part is.
constexpr int32_t kSurveyStep = 4;                   // px between the points looked at
constexpr double kReferencePartArea = 60.0 * 60.0;   // px: the part SearchMs is the time for
constexpr double kSmallestSearchedArea = 8.0 * 8.0;  // px: below it a part is as hard as this
constexpr double kHeapBlend = 1.0;  // a part wholly over the heap takes twice as long as in the open

// The mouse of a bot: a move to the point, then the press.
void Click(ILevelMouse& mouse, TPoint p, TLevelMouseButton button = TLevelMouseButton::Left)
{
    mouse.Move(p.X, p.Y);
    mouse.Press(button, p.X, p.Y);
}

// A click of a bot: where, with which button.
struct TBotClick {
    TPoint At;
    TLevelMouseButton Button = TLevelMouseButton::Left;
};

void Perform(ILevelMouse& mouse, const TBotClick& click)
{
    Click(mouse, click.At, click.Button);
}

// A point of the piece's picture where a click takes that piece, if there is one now.
std::optional<TPoint> PointOn(const tLevel& level, TLevelGame& game, int32_t index)
{
    const TFish& fish = level.Belt.Fishes[static_cast<size_t>(index)];
    if (fish.Width <= 0 || fish.Height <= 0)
        return std::nullopt;
    const int32_t cx = static_cast<int32_t>(fish.X + fish.Width / 2);
    for (double share : {0.5, 0.7, 0.3}) {
        TPoint p{cx, static_cast<int32_t>(fish.Y + fish.Height * share)};
        if (FindFishAt(level, game, p.X, p.Y) == index)
            return p;
    }
    return std::nullopt;
}

// The bonus box: the swap collecting the most, once the box has settled. A click selects
// the first cell, a click on its neighbour swaps; a selection elsewhere is let go first.
std::optional<TBotClick> BoxClick(TLevelSession& day)
{
    const tLevel& level = day.Level();
    const TBonusBox& box = day.Box();
    if (box.ResolveAt > 0)
        return std::nullopt;
    for (const TBoxCell& cell : box.Cells)
        if (cell.Falling || cell.RemoveAt >= 0 || cell.LockedUntil > day.Now())
            return std::nullopt;
    TCellPos a, b;
    if (!BestMove(box, a, b))
        return std::nullopt;
    auto centre = [&](TCellPos cell) {
        const TPoint p = BoxCellPos(level, cell);
        return TPoint{p.X + level.Box.CellWidth / 2, p.Y + level.Box.CellHeght / 2};
    };
    if (box.SelectedCell == a)
        return TBotClick{centre(b)};
    if (box.SelectedCell == b)
        return TBotClick{centre(a)};
    if (box.SelectedCell.Valid())
        return TBotClick{kEmptySpot, TLevelMouseButton::Right};
    return TBotClick{centre(a)};
}

// A point of the heap picture where a click takes that heap: the middle first, then the
// rest of the picture row by row (another picture may lie over part of it).
std::optional<TPoint> PointOnHeap(const tLevel& level, TLevelGame& game, const TPixelSearch& search, int32_t index)
{
    constexpr int32_t kProbeStep = 4;
    const TPixelHeap& heap = search.Heaps[static_cast<size_t>(index)];
    const TPoint c{heap.Pos.X + heap.Width / 2, heap.Pos.Y + heap.Height / 2};
    auto takes = [&](TPoint p) { return p.Y < search.PanelTop && HeapAt(level, game, search, p.X, p.Y) == index; };
    if (takes(c))
        return c;
    for (int32_t y = heap.Pos.Y + kProbeStep / 2; y < heap.Pos.Y + heap.Height; y += kProbeStep)
        for (int32_t x = heap.Pos.X + kProbeStep / 2; x < heap.Pos.X + heap.Width; x += kProbeStep)
            if (takes({x, y}))
                return TPoint{x, y};
    return std::nullopt;
}

// The pixel search: the next part a slot of the panel still lacks.
std::optional<TBotClick> SearchClick(TLevelSession& day)
{
    const TPixelSearch& search = day.Pixel();
    for (int32_t i = 0; i < static_cast<int32_t>(search.Heaps.size()); ++i) {
        if (TargetFor(search, search.Heaps[static_cast<size_t>(i)]) < 0)
            continue;
        if (auto p = PointOnHeap(day.Level(), day.Game(), search, i))
            return TBotClick{*p};
        }
    return std::nullopt;
}

class TIdleBot final : public TLevelBot {
public:
    void Act(TLevelSession&, ILevelMouse&, int64_t) override {}
};

// Clicks a random piece now and then.
class TRandomBot final : public TLevelBot {
public:
    explicit TRandomBot(uint32_t seed) : random_(seed) {}
    void Act(TLevelSession& day, ILevelMouse& mouse, int64_t now) override
    {
        tLevel& level = day.Level();
        TLevelGame& game = day.Game();
        if (now < nextAt_ || !LevelAcceptsInput(level))
            return;
        nextAt_ = now + random_.Between(kRandomMin, kRandomMax);
        switch (level.Kind()) {
        // Anywhere over the box or the picture.
        case TDayKind::BonusBox:
            ClickIn(mouse, BoxRect(level, day.Box()));
            return;
        case TDayKind::PictureSearch:
            ClickIn(mouse, TRect{0, 0, kScreenWide, day.Pixel().PanelTop});
            return;
        case TDayKind::Belt:
            break;
        }
        const int32_t n = static_cast<int32_t>(level.Belt.Fishes.size());
        if (n == 0)
            return;
        if (auto p = PointOn(level, game, random_.Below(n)))
            Click(mouse, *p);
    }

private:
    void ClickIn(ILevelMouse& mouse, const TRect& area)
    {
        if (area.IsEmpty())
            return;
        Click(mouse, {area.Left + random_.Below(static_cast<uint32_t>(area.Width())),
                      area.Top + random_.Below(static_cast<uint32_t>(area.Height()))});
    }

    TRandom random_;
    int64_t nextAt_ = 0;
};

// What a player who knows the game does next on a standard day: drops a piece on its
// missing half, the most urgent first; collects money bags; clears the belt of unwanted
// outfits when it gets crowded. Only the customers the player has seen count: all of them
// for the greedy bot, those noticed so far for a person.
class TGreedyChoice {
public:
    using TSeen = std::function<bool(const TPerson&)>;

    std::optional<TBotClick> Next(TLevelSession& day, int64_t now, const TSeen& seen = {})
    {
        tLevel& level = day.Level();
        TLevelGame& game = day.Game();
        Wanted(level, seen);
        const auto& fishes = level.Belt.Fishes;
        const int32_t selected = level.Belt.SelectedIndex;
        if (selected >= 0 && selected < static_cast<int32_t>(fishes.size())) {
            int32_t target = BestPartner(level, game, selected, nullptr);
            if (target >= 0)
                return TBotClick{*PointOn(level, game, target)};
            return TBotClick{kEmptySpot, TLevelMouseButton::Right};
        }
        for (int32_t i = 0; i < static_cast<int32_t>(fishes.size()); ++i)
            if (fishes[static_cast<size_t>(i)].Kind == TFishKind::MoneyBag && Takeable(level, game, i, now))
                return TBotClick{*PointOn(level, game, i)};
        int32_t bestSource = -1;
        int32_t bestScore = 0;
        for (int32_t i = 0; i < static_cast<int32_t>(fishes.size()); ++i) {
            if (!Takeable(level, game, i, now))
                continue;
            int32_t score = 0;
            if (BestPartner(level, game, i, &score) >= 0 && score > bestScore) {
                bestScore = score;
                bestSource = i;
            }
        }
        if (bestSource >= 0)
            return TBotClick{*PointOn(level, game, bestSource)};
        return std::nullopt;
    }

    static bool Takeable(const tLevel& level, TLevelGame& game, int32_t i, int64_t now)
    {
        const TFish& fish = level.Belt.Fishes[static_cast<size_t>(i)];
        const TLenta* lenta = level.FirstLenta();
        if (fish.LeaveAt > 0 || !lenta || fish.InHatchZone(lenta->PathLength) || fish.BlinkAt > now)
            return false;
        return PointOn(level, game, i).has_value();
    }

private:
    void Wanted(const tLevel& level, const TSeen& seen)
    {
        wanted_.clear();
        for (const TPerson& person : level.Play.Customers.Persons)
            if (!person.Leaving && (!seen || seen(person)))
                for (const TOrder& order : person.Orders)
                    wanted_[order.TypeIndex] += order.Remaining;
    }

    // The best piece to drop source on, and how good the drop is; -1 when none is worth it.
    int32_t BestPartner(const tLevel& level, TLevelGame& game, int32_t source, int32_t* bestScore)
    {
        const auto& fishes = level.Belt.Fishes;
        const TFish& src = fishes[static_cast<size_t>(source)];
        const bool crowded = BeltFillPercent(level) > kCrowdedFill;
        const int64_t now = game.Now();
        int32_t best = -1, bestValue = 0;
        for (int32_t j = 0; j < static_cast<int32_t>(fishes.size()); ++j) {
            if (j == source || !Takeable(level, game, j, now))
                continue;
            const TFish& dst = fishes[static_cast<size_t>(j)];
            TFishParts merged{};
            if (!CanInsert(level, src, dst, &merged))
                continue;
            const TFish& garment = dst.Kind == TFishKind::PlusOne ? src : dst;
            const bool complete = FullMakeFishka(level, garment.TypeIndex, merged);
            auto it = wanted_.find(garment.TypeIndex);
            const bool wanted = it != wanted_.end() && it->second > 0;
            if (!wanted && !crowded)
                continue;
            std::vector<int32_t> group;
            if (complete && dst.IsGarment())
                FullDress(level, j, group, true);
            const int32_t extra = std::max<int32_t>(0, static_cast<int32_t>(group.size()) - 1);
            // Outfits customers wait for first, finished ones before halves, bigger combos
            // before smaller, the piece nearest the hatch first.
            int32_t value = (wanted ? kWantedWorth : 0) + (complete ? kFinishedWorth : 0) +
                            (wanted ? extra * kComboPieceWorth : 0) +
                            std::max(src.Position, dst.Position) / kPositionShare;
            if (value > bestValue) {
                bestValue = value;
                best = j;
                // Any piece of the run takes the others along; the bot aims at the middle.
                if (group.size() > 2 && Takeable(level, game, Middle(group), now))
                    best = Middle(group);
            }
        }
        if (bestScore)
            *bestScore = bestValue;
        return best;
    }

    // The middle piece of a run of equal pieces.
    static int32_t Middle(std::vector<int32_t> run)
    {
        std::sort(run.begin(), run.end());
        return run[run.size() / 2];
    }

    static int32_t BeltFillPercent(const tLevel& level)
    {
        const TLenta* lenta = level.FirstLenta();
        if (!lenta || lenta->PathLength <= 0)
            return 0;
        int64_t taken = 0;
        for (const TFish& fish : level.Belt.Fishes)
            taken += 2 * fish.HalfLength;
        return static_cast<int32_t>(taken * 100 / lenta->PathLength);
    }

    std::map<int32_t, int32_t> wanted_;
};

// The upper bound of play: every click right, one every kThinkTime.
class TGreedyBot final : public TLevelBot {
public:
    void Act(TLevelSession& day, ILevelMouse& mouse, int64_t now) override
    {
        tLevel& level = day.Level();
        if (now < nextAt_ || !LevelAcceptsInput(level))
            return;
        std::optional<TBotClick> click;
        switch (level.Kind()) {
        case TDayKind::BonusBox:
            click = BoxClick(day);
            break;
        case TDayKind::PictureSearch:
            click = SearchClick(day);
            break;
        case TDayKind::Belt:
            // The belt waits for a piece worth taking; the box and the search think again.
            click = choice_.Next(day, now);
            if (!click)
                return;
            break;
        }
        if (click)
            Perform(mouse, *click);
        nextAt_ = now + kThinkTime;
    }

private:
    TGreedyChoice choice_;
    int64_t nextAt_ = 0;
};

// ---- Person-like players ------------------------------------------------------------------

// A standard normal number (Box-Muller) from the bot's stream.
double Normal(TRandom& random)
{
    const double u = 1.0 - random.Real();  // (0, 1]: the logarithm stays finite
    const double v = random.Real();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

// A time with the given median whose logarithm spreads by sigma: human response times are
// skewed this way (a long tail of slow clicks, a short one of quick ones).
int64_t LogNormalMs(TRandom& random, int64_t medianMs, double sigma)
{
    return static_cast<int64_t>(std::llround(static_cast<double>(medianMs) * std::exp(sigma * Normal(random))));
}

// The day a person plays, to seed its stream: a new session or another day of the shop.
struct TDayKey {
    const TLevelSession* Session = nullptr;
    int32_t Episod = -1;
    int32_t LevelIndex = -1;
    friend bool operator==(const TDayKey&, const TDayKey&) = default;
};

// A customer as a person tells one from another: when it came, and who it is (its place
// in the queue changes as the queue moves up).
using TCustomerKey = std::pair<int64_t, int32_t>;

class TPersonBot final : public TLevelBot {
public:
    TPersonBot(const TPersonProfile& profile, uint32_t seed) : profile_(profile), seed_(seed) {}

    void Act(TLevelSession& day, ILevelMouse& mouse, int64_t now) override
    {
        tLevel& level = day.Level();
        const TDayKey key{&day, level.Episod, level.LevelIndex};
        if (!(key == day_))
            BeginDay(key);
        if (!LevelAcceptsInput(level))
            return;
        switch (level.Kind()) {
        case TDayKind::Belt:
            PlayBelt(day, mouse, now);
            break;
        case TDayKind::BonusBox:
            PlayBox(day, mouse, now);
            break;
        case TDayKind::PictureSearch:
            Search(day, mouse, now);
            break;
        }
    }

    TBotTally Tally() const override { return tally_; }

private:
    void BeginDay(const TDayKey& key)
    {
        day_ = key;
        random_.Seed(PersonStreamSeed(seed_, profile_.Salt, key.Episod, key.LevelIndex));
        clickAt_ = 0;
        noticedAt_.clear();
        foundAt_.clear();
        searched_ = -1;
    }

    int64_t ClickDelay()
    {
        return std::max(kFastestClick, LogNormalMs(random_, profile_.ClickMs, profile_.ClickSpread));
    }

    bool Slips() { return random_.Real() < profile_.MistakeRate; }

    // The decision is taken again when the hand arrives: the belt has moved meanwhile, and a
    // person follows it with the eyes. Nothing to do by then: the hand rests.
    template <typename TChoose> void PlanAndClick(TLevelSession& day, ILevelMouse& mouse, int64_t now, TChoose choose)
    {
        if (clickAt_ == 0) {
            if (choose())
                clickAt_ = now + ClickDelay();
            return;
        }
        if (now < clickAt_)
            return;
        clickAt_ = 0;
        std::optional<TBotClick> click = choose();
        if (!click)
            return;
        ++tally_.Clicks;
        // Letting go of a selection is a deliberate act; slips happen on the aimed clicks.
        if (click->Button == TLevelMouseButton::Left && Slips()) {
            ++tally_.Mistakes;
            click = Astray(day, *click);
        }
        Perform(mouse, *click);
        if (choose())
            clickAt_ = now + ClickDelay();
    }

    // A slip: half of them take another piece than the one aimed at, the others land beside it.
    TBotClick Astray(TLevelSession& day, TBotClick aimed)
    {
        tLevel& level = day.Level();
        if (level.Kind() == TDayKind::Belt && random_.Below(2) == 0) {
            std::vector<int32_t> others;
            const int32_t aimedAt = FindFishAt(level, day.Game(), aimed.At.X, aimed.At.Y);
            for (int32_t i = 0; i < static_cast<int32_t>(level.Belt.Fishes.size()); ++i)
                if (i != aimedAt && TGreedyChoice::Takeable(level, day.Game(), i, day.Now()))
                    others.push_back(i);
            if (!others.empty())
                if (auto p = PointOn(level, day.Game(),
                        others[static_cast<size_t>(random_.Below(static_cast<int32_t>(others.size())))]))
                    return TBotClick{*p};
        }
        const int32_t side = random_.Below(2) == 0 ? -1 : 1;
        return TBotClick { { aimed.At.X + side * kBesideMiss,
            aimed.At.Y + random_.Between(-kBesideMiss, kBesideMiss) } };
    }

    // A customer counts once the person has looked up and seen it.
    void Notice(const tLevel& level, int64_t now)
    {
        std::map<TCustomerKey, int64_t> still;
        for (const TPerson& person : level.Play.Customers.Persons) {
            const TCustomerKey key{person.StartTime, person.ManType};
            auto it = noticedAt_.find(key);
            still[key] = it != noticedAt_.end() ? it->second
                                                : now + LogNormalMs(random_, profile_.NoticeMs, profile_.NoticeSpread);
        }
        noticedAt_ = std::move(still);
    }

    void PlayBelt(TLevelSession& day, ILevelMouse& mouse, int64_t now)
    {
        Notice(day.Level(), now);
        const TGreedyChoice::TSeen seen = [&](const TPerson& person) {
            auto it = noticedAt_.find({person.StartTime, person.ManType});
            return it != noticedAt_.end() && it->second <= now;
        };
        PlanAndClick(day, mouse, now, [&] { return choice_.Next(day, now, seen); });
    }

    void PlayBox(TLevelSession& day, ILevelMouse& mouse, int64_t now)
    {
        PlanAndClick(day, mouse, now, [&] { return BoxClick(day); });
    }

    // A part is found only after searching the picture for it; the hand then moves to it.
    void Search(TLevelSession& day, ILevelMouse& mouse, int64_t now)
    {
        const TPixelSearch& search = day.Pixel();
        for (int32_t i = 0; i < static_cast<int32_t>(search.Heaps.size()); ++i)
            if (TargetFor(search, search.Heaps[static_cast<size_t>(i)]) >= 0 && !foundAt_.contains(i))
                foundAt_[i] = now + SearchTime(day, i);
        auto found = [&]() -> std::optional<TBotClick> {
            if (searched_ >= 0 && TargetFor(search, search.Heaps[static_cast<size_t>(searched_)]) >= 0)
                if (auto p = PointOnHeap(day.Level(), day.Game(), search, searched_))
                    return TBotClick{*p};
            searched_ = -1;
            int64_t first = now + 1;
            for (const auto& [heap, at] : foundAt_)
                if (at < first && TargetFor(search, search.Heaps[static_cast<size_t>(heap)]) >= 0
                    && PointOnHeap(day.Level(), day.Game(), search, heap)) {
                    first = at;
                    searched_ = heap;
                }
            if (searched_ < 0)
                return std::nullopt;
            return TBotClick{*PointOnHeap(day.Level(), day.Game(), search, searched_)};
        };
        PlanAndClick(day, mouse, now, found);
    }

    // The search time of a part: drawn from an exponential (a scan finds a part at any moment
    // with the same chance) whose mean grows as the part is hidden better.
    int64_t SearchTime(TLevelSession& day, int32_t heap)
    {
        const THiddenPart part = MeasureHiddenPart(day.Level(), day.Game(), day.Pixel(), heap);
        const double mean = static_cast<double>(MeanSearchMs(profile_, part));
        const double draw = -mean * std::log(1.0 - random_.Real());
        return static_cast<int64_t>(std::llround(std::min(draw, mean * kLongestSearchShare)));
    }

    const TPersonProfile& profile_;
    uint32_t seed_;
    TRandom random_;
    TDayKey day_;
    TGreedyChoice choice_;
    int64_t clickAt_ = 0;  // 0: nothing planned
    std::map<TCustomerKey, int64_t> noticedAt_;
    std::map<int32_t, int64_t> foundAt_;  // heap index: when the search for it succeeds
    int32_t searched_ = -1;  // the heap the hand moves to
    TBotTally tally_;
};

}  // namespace

const TPersonProfile* FindPersonProfile(const std::string& name)
{
    for (const TPersonProfile& person : kPersons)
        if (name == person.Name)
            return &person;
    return nullptr;
}

THiddenPart MeasureHiddenPart(const tLevel& level, TLevelGame& game, const TPixelSearch& search, int32_t index)
{
    THiddenPart part;
    if (index < 0 || index >= static_cast<int32_t>(search.Heaps.size()))
        return part;
    const TPixelHeap& heap = search.Heaps[static_cast<size_t>(index)];
    int32_t seen = 0, overHeap = 0;
    for (int32_t y = heap.Pos.Y + kSurveyStep / 2; y < heap.Pos.Y + heap.Height; y += kSurveyStep)
        for (int32_t x = heap.Pos.X + kSurveyStep / 2; x < heap.Pos.X + heap.Width; x += kSurveyStep) {
            if (y >= search.PanelTop || HeapAt(level, game, search, x, y) != index)
                continue;
            ++seen;
            // The pictures drawn before this one lie under it.
            for (int32_t under = 0; under < index; ++under) {
                const TPixelHeap& other = search.Heaps[static_cast<size_t>(under)];
                if (x >= other.Pos.X && x < other.Pos.X + other.Width && y >= other.Pos.Y
                    && y < other.Pos.Y + other.Height) {
                    ++overHeap;
                    break;
                }
            }
        }
    part.VisibleArea = seen * kSurveyStep * kSurveyStep;
    part.OverHeapShare = seen > 0 ? static_cast<double>(overHeap) / seen : 0.0;
    return part;
}

int64_t MeanSearchMs(const TPersonProfile& person, const THiddenPart& part)
{
    const double area = std::max<double>(part.VisibleArea, kSmallestSearchedArea);
    const double smallness = std::sqrt(kReferencePartArea / area);
    const double blending = 1.0 + kHeapBlend * std::clamp(part.OverHeapShare, 0.0, 1.0);
    return static_cast<int64_t>(std::llround(static_cast<double>(person.SearchMs) * smallness * blending));
}

uint32_t PersonStreamSeed(uint32_t seed, uint32_t salt, int32_t episod, int32_t levelIndex)
{
    // A few rounds of multiply and shift, so that neighbouring days and seeds start far apart.
    uint32_t h = seed ^ salt;
    for (uint32_t v : {static_cast<uint32_t>(episod) + 1u, static_cast<uint32_t>(levelIndex) + 1u}) {
        h ^= v * 0x85EBCA6Bu;
        h = (h ^ (h >> 16)) * 0x7FEB352Du;
        h = (h ^ (h >> 15)) * 0x846CA68Bu;
        h ^= h >> 16;
    }
    return h;
}

void TSessionMouse::Move(int32_t x, int32_t y) { day_.MouseMove(x, y); }

void TSessionMouse::Press(TLevelMouseButton button, int32_t x, int32_t y)
{
    day_.MouseDown(button, x, y);
    day_.MouseUp(button, x, y);
}

std::unique_ptr<TLevelBot> MakeLevelBot(const std::string& name, uint32_t seed)
{
    if (name == "greedy")
        return std::make_unique<TGreedyBot>();
    if (name == "random")
        return std::make_unique<TRandomBot>(seed ^ kBotSeedSalt);
    if (name == "idle")
        return std::make_unique<TIdleBot>();
    if (const TPersonProfile* person = FindPersonProfile(name))
        return std::make_unique<TPersonBot>(*person, seed);
    return nullptr;
}

std::string LevelBotNames()
{
    std::string names = "greedy, random, idle";
    for (const TPersonProfile& person : kPersons)
        names += std::string(", ") + person.Name;
    return names;
}
