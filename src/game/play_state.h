#pragma once
#include <cstdint>

constexpr int kShotSlots = 5;
constexpr int kObjectSlots = 25;
constexpr int kPowerUpSlots = 3;
constexpr int kBackTextSlots = 3;

enum class LossKind : int32_t { None, TooManyMissed, TooManyDestroyed, NoLivesLeft };

struct LossReason {
    LossKind kind;
    int32_t colour;  // the ObjectColour for the two quota kinds
};

enum PowerUpKind : int32_t {
    SingleGun,
    DoubleGun,
    WeaponDown,
    WeaponUp,
    ShotsDown,
    ShotsUp,
    EnergyBoost,
    ExtraLife,
    RangeUp,
    Shield,
    AutofireToggle,
    Bomb
};

enum SoundEffect : int32_t {
    SfxNone = -1,
    SfxShot = 0,
    SfxShipHit = 1,
    SfxLevelDone = 2,
    SfxPowerUpShot = 3,
    SfxPowerUpTaken = 4,
    SfxObjectHit = 5,
    SfxShipDestroyed = 6
};

struct ShipState {
    int32_t x;  // centre column; the 37-pixel sprite starts at x - 18
    int32_t y;  // top edge, game y
    int32_t xSpeed;
    int32_t ySpeed;
    int32_t dying;
    int32_t wreckFrame;  // 0..11 wreck, -1 replacement rising
    int32_t protection;
    int32_t collectWhileProtected;
};

// Free when bullets is 0.
struct ShotSlot {
    int32_t bullets;  // bits 0..2 alive (left, centre, right); bits 4..6 hit in this step
    int32_t bulletX[3];
    int32_t y;
    int32_t length;
    int32_t animFrame;
    int32_t colourSet;
    int32_t weapon;
    int32_t speed;
};

// What objects and power-ups share: the slot's state, the path it moves along (path_motion.h)
// and the sprite's turn. Free when state is 0.
struct PathSlot {
    int32_t state;  // 1 alive, 2..16 exploding (power-ups: 1 floating, 13.. bursting)
    int32_t type;
    int32_t key;
    int32_t tick;
    int32_t x, y;
    int32_t drawX, drawY;
    int32_t xMin, xMax;
    int32_t xSpeed;
    int32_t fallSpeed;
    int32_t spin;
    int32_t xScale, yScale;
    int32_t timeScale;
};

struct ObjectSlot : PathSlot {
    int32_t colour;  // ObjectColour
};

// A shot power-up bursts: its state starts at kBurstStart and grows by kBurstGrowth a step, the
// fragments' distance; past kBurstEnd the slot is free.
inline constexpr int32_t kBurstStart = 13;
inline constexpr int32_t kBurstGrowth = 12;
inline constexpr int32_t kBurstEnd = 319;

// The burst power-up's four 16 x 16 quarters fly apart diagonally: at distance d, the top-left
// corner (field coordinates, y up) of its left or right, upper or lower quarter, for the
// power-up drawn at (drawX, drawY).
inline constexpr int32_t kFragmentSize = 16;
inline constexpr int32_t powerUpFragmentX(int32_t drawX, int32_t d, bool right) {
    return right ? drawX + kFragmentSize + (d - 1) : drawX - (d - 1);
}
inline constexpr int32_t powerUpFragmentY(int32_t drawY, int32_t d, bool lower) {
    return lower ? drawY - kFragmentSize - (d - 1) : drawY + (d - 1);
}

struct PowerUpSlot : PathSlot {
    int32_t kind;  // PowerUpKind
};

// Free when kind is 0.
struct BackTextSlot {
    int32_t kind;  // image number + 1
    int32_t x, y;
    int32_t width, height;
    int32_t sheetX, sheetY;
};

// The run state of the level being played.
struct PlayState {
    int32_t fieldHeight;  // H: the visible field's height, kept current by the screen layout
    int32_t introRunning;
    int32_t introPhase;
    int32_t levelRunning;
    int32_t frame;
    int32_t scroll;
    int32_t levelWon;
    int32_t levelLost;
    int32_t levelOver;
    LossReason lossReason;
    int32_t nextWave;
    int32_t nextPowerUp;
    int32_t nextBackText;
    int32_t nextAutofire;
    int32_t shotColourSeq;
    int32_t shotsInFlight;
    int32_t objectCount;
    int32_t powerUpCount;
    int32_t backTextCount;
    int32_t dirtyColours;  // bit c: colour c's counters changed in this step
    int32_t loadoutDirty;
    int32_t shipTouched;
    int32_t powerUpTouched[kPowerUpSlots];
    int32_t pendingEffect;
    char scoreText[16];
    char livesText[12];
};

extern PlayState play;
extern ShipState ship;
extern ShotSlot shots[kShotSlots];
extern ObjectSlot objects[kObjectSlots];
extern PowerUpSlot powerUps[kPowerUpSlots];
extern BackTextSlot backTexts[kBackTextSlots];
extern int32_t gameRunning;  // 1 from a level start to stopGame

// Frees every slot and resets the level's run flags (the start of a level).
void clearPlayState();
bool anySlotInUse();  // a shot, object or power-up still on the field
void renewScoreText();
void renewLivesText();
