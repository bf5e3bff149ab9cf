#include "core/widgets/search/search_operator.h"
#include "core/l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

TEST(SearchOperatorTest, NamePatternAndEnglishLabels) {
  EXPECT_EQ(SearchOperators::namePattern(), "from|artist|vibe|status");
  const auto& en = AppLocalizations::lookup(QLocale(QStringLiteral("en")));
  EXPECT_EQ(SearchOperators::localizedLabel(SearchOperator::from, en), "From");
  EXPECT_EQ(SearchOperators::localizedLabel(SearchOperator::vibe, en), "Vibe");
}

}  // namespace
