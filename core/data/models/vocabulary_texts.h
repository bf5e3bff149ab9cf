#pragma once

#include <QString>

namespace lyrette {

// The catalog texts of the current locale that vibes and reactions are shown and found by,
// under the catalog's own entry names.
struct VocabularyTexts {
  QString vibeSadness;
  QString vibePeacefulness;
  QString vibeTenderness;
  QString vibeJoy;
  QString vibePower;
  QString vibeTension;
  // Comma-separated word beginnings, such as "sad,sorrow,melanchol,heartbr,tears".
  QString vibeStemsSadness;
  QString vibeStemsPeacefulness;
  QString vibeStemsTenderness;
  QString vibeStemsJoy;
  QString vibeStemsPower;
  QString vibeStemsTension;
  QString vibeEnergyQuiet;
  QString vibeEnergyLoud;
  QString reactionSkip;
  QString reactionGood;
  QString reactionFire;
};

}  // namespace lyrette
