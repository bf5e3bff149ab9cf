// The formats of what arrives from outside: invite links, shared and dropped text, quick
// actions and opened pushes.

#include "core/app/links/incoming_formats.h"
#include "core/data/models/invite_link.h"
#include "core/utils/build_info.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

const QString host = QString::fromUtf8(BuildInfo::siteHost);

// The token found, or "" for nothing.
QString tokenOf(const std::optional<InviteLink>& link) {
  return link ? link->token() : QString();
}

struct Case {
  QString input;
  QString token;
};

TEST(InviteLinkTest, ParseFindsTheTokenAfterTheFirstMarker) {
  const QString token64(64, QLatin1Char('a'));
  const QList<Case> cases{
      {"lyrette://i/abc-123", "abc-123"},
      {"lyrette://INVITE/abc-123", "abc-123"},  // the host is case-insensitive
      {"LYRETTE://invite/Zq-9", "Zq-9"},
      {"https://" + host + "/i/abc", "abc"},
      {"https://" + host + "/invite/abc", "abc"},
      {"https://" + host + "/I/abc", ""},    // path segments are case-sensitive
      {"https://example.org/i/abc", "abc"},  // any http(s) host
      {"http://example.org/invite/abc", "abc"},
      {"ftp://" + host + "/i/abc", ""},
      {"mailto:i/abc", ""},
      {"https://" + host + "/i/", ""},
      {"https://" + host + "/i", ""},
      {"https://" + host + "/i/" + token64, token64},
      {"https://" + host + "/i/" + token64 + "a", ""},  // 65 characters
      {"https://" + host + "/i/bad_token", ""},
      {"https://" + host + "/i/bad.token", ""},
      {"https://" + host + "/i/%C3%A9t%C3%A9", ""},
      {"https://" + host + "/x/i/abc/more?ref=1", "abc"},
      {"https://" + host + "/i/abc#top", "abc"},
      {"https://" + host + "/i/bad_token/i/good", ""},  // only the first marker counts
      {"https://i/abc", ""},                            // an http host is never a segment
      {"https://invite/x", ""},
      {"lyrette://share/i/abc?text=hello", "abc"},
      {"lyrette://share?text=i", ""},
      {"lyrette://i", ""},
      // A segment is decoded after the path is split, and a token ends the text exactly.
      {"lyrette://i/abc%0A", ""},
      {"https://" + host + "/i/abc%0A/more", ""},
      {"lyrette://i/abc%2Fdef", ""},
      {"https://" + host + "/i%2Fabc", ""},
      {"https://" + host + "/i/%61bc-1", "abc-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tokenOf(InviteLink::parse(QUrl(c.input))), c.token) << c.input.toStdString();
  }
}

TEST(InviteLinkTest, ParseTextFindsTheFirstLinkAmongTheWords) {
  const QList<Case> cases{
      {"see (lyrette://invite/Zq-9)!", "Zq-9"},
      {"join me: " + host + "/i/abc.", "abc"},
      {"www." + host + "/invite/abc, now", "abc"},
      {"first https://example.org/i/one then lyrette://i/two", "one"},
      {"\u00AB\u201Chttps://" + host + "/i/q-1\u201D\u00BB;", "q-1"},
      {"<[https://" + host + "/i/q-2]>", "q-2"},
      {"'https://" + host + "/i/q-3'?", "q-3"},
      {"\u201Ehttps://" + host + "/i/q-4\u2018\u2019:", "q-4"},
      {"line\nbreaks\u00A0and\u2003spaces\thttps://" + host + "/i/ws", "ws"},
      {"https://" + host + "/i/bad_token https://" + host + "/i/good", "good"},
      {"WWW." + host + "/i/abc", ""},  // the bare-host prefix test is case-sensitive
      {host + "/i", ""},
      {"other.example/i/abc", ""},  // a bare foreign host is not a link
      {"i/abc", ""},
      {"", ""},
      {"  \n\t ", ""},
      {"\"\u00AB\u00BB\" ..", ""},
      {"pasted lyrette://i/abc%0A", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tokenOf(InviteLink::parseText(c.input)), c.token) << c.input.toStdString();
  }
}

TEST(InviteLinkTest, ALinkIsFoundAfterLongProseButNotInsideAWordLongerThanAnyLink) {
  const QString prose = QStringLiteral("la-la ").repeated(800'000);  // about 5 MB
  EXPECT_EQ(tokenOf(InviteLink::parseText(prose + "lyrette://i/abc")), "abc");
  EXPECT_EQ(tokenOf(InviteLink::parseText(prose)), "");
  const QString padded = "https://" + host + "/i/abc?" + QString(InviteLink::maxLinkLength, 'x');
  EXPECT_EQ(tokenOf(InviteLink::parseText(padded)), "");
  EXPECT_EQ(tokenOf(InviteLink::parseText(padded.left(InviteLink::maxLinkLength))), "abc");
}

TEST(InviteLinkTest, TheSiteLinkReadsBackAndValuesCompareByToken) {
  const auto link = InviteLink::fromToken("Ab-9");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->uri(), QUrl("https://" + host + "/i/Ab-9"));
  EXPECT_FALSE(link->uri().hasQuery());
  EXPECT_EQ(InviteLink::parse(link->uri()), link);
  EXPECT_EQ(InviteLink::parseText(link->uri().toString()), link);
  EXPECT_EQ(link->toString(), "InviteLink(Ab-9)");
  EXPECT_NE(InviteLink::fromToken("ab-9"), link);
  for (const QString bad : {"", "a/b", "a b", "a?b", "\u00E9", "abc\n", "abc\r\n", "\nabc"}) {
    EXPECT_FALSE(InviteLink::fromToken(bad)) << bad.toStdString();
  }
}

TEST(SharedTextTest, ParseTakesANonBlankTextOfTheShareHostWhole) {
  struct ShareCase {
    QString link;
    std::optional<QString> text;
  };
  const QList<ShareCase> cases{
      {"lyrette://share?text=hello", "hello"},
      {"lyrette://SHARE?text=hello", "hello"},
      {"lyrette://share?text=+hi+", " hi "},
      {"lyrette://share?text=%20%20", std::nullopt},
      {"lyrette://share?text=++", std::nullopt},
      {"lyrette://share?text=", std::nullopt},
      {"lyrette://share", std::nullopt},
      {"lyrette://share?other=hello", std::nullopt},
      {"lyrette://other?text=hello", std::nullopt},
      {"https://share?text=hello", std::nullopt},
      {"lyrette://share?from=x&text=a%2Bb%26c%3D", "a+b&c="},
      {"lyrette://share?text=caf%C3%A9%0Aok", "caf\u00E9\nok"},
  };
  for (const ShareCase& c : cases) {
    const auto shared = SharedText::parse(QUrl(c.link));
    EXPECT_EQ(shared ? std::optional<QString>(shared->text()) : std::nullopt, c.text)
        << c.link.toStdString();
  }
}

TEST(SharedTextTest, TheHandOverLinkIsFormEncodedAndReadsBack) {
  const auto hi = SharedText::of(" hi ");
  ASSERT_TRUE(hi);
  EXPECT_EQ(hi->uri().toString(QUrl::FullyEncoded), "lyrette://share?text=+hi+");
  const QString awkward = "a+b & c=d?#/%\n\u00E9 \U0001F3B5 -._~";
  const auto shared = SharedText::of(awkward);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->uri().toString(QUrl::FullyEncoded),
            "lyrette://share?text=a%2Bb+%26+c%3Dd%3F%23%2F%25%0A%C3%A9+%F0%9F%8E%B5+-._~");
  EXPECT_EQ(SharedText::parse(shared->uri()), shared);
  EXPECT_EQ(SharedText::parse(QUrl(shared->uri().toString())), shared);
}

TEST(IncomingTextTest, BlankTextIsNoValueAndTheTextFormGivesOnlyTheLength) {
  for (const QString blank : {"", " ", "\n\t \u00A0"}) {
    EXPECT_FALSE(SharedText::of(blank));
    EXPECT_FALSE(DroppedText::of(blank));
  }
  const auto dropped = DroppedText::of("  secret words ");
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->text(), "  secret words ");  // not trimmed
  EXPECT_EQ(dropped->toString(), "DroppedText(15 chars)");
  EXPECT_EQ(SharedText::of("secret")->toString(), "SharedText(6 chars)");
  EXPECT_EQ(DroppedText::of("x"), DroppedText::of("x"));
  EXPECT_NE(DroppedText::of("x"), DroppedText::of("x "));
}

TEST(HomeShortcutTest, PlatformTypesMatchExactly) {
  EXPECT_EQ(parseHomeShortcut("shortcut_compose"), HomeShortcut::compose);
  EXPECT_EQ(parseHomeShortcut("shortcut_paste"), HomeShortcut::paste);
  for (const QString other : {"Shortcut_paste", "shortcut_paste ", "paste", "", "shortcut_"}) {
    EXPECT_FALSE(parseHomeShortcut(other)) << other.toStdString();
  }
  EXPECT_EQ(platformTypeOf(HomeShortcut::compose), "shortcut_compose");
  EXPECT_EQ(toString(HomeShortcut::paste), "HomeShortcut.paste");
}

TEST(HomeShortcutTest, TheQuickActionCallsCompleteAtOnceWithoutEffect) {
  bool called = false;
  lyrette::testing::run(HomeShortcuts::listen([&](const QString&) { called = true; }));
  lyrette::testing::run(HomeShortcuts::publish([&](HomeShortcut) {
    called = true;
    return QString("title");
  }));
  lyrette::testing::run(HomeShortcuts::withdraw());
  EXPECT_FALSE(called);
}

TEST(PushMessageTest, TheTextFormNamesTheSetFieldsAndOnlyTheLengthOfTheMusicName) {
  EXPECT_EQ(PushMessage{}.toString(), "PushMessage(reaction)");
  EXPECT_EQ(toString(PushEvent::track), "PushEvent.track");
  EXPECT_EQ(toString(PushEvent::friend_), "PushEvent.friend");
  EXPECT_EQ(toString(PushAction::reply), "PushAction.reply");
  const PushMessage reply{PushEvent::reply, PushAction::reply, "friend-1",
                          "share-7",        "Secret Song",     std::nullopt};
  EXPECT_EQ(reply.toString(),
            "PushMessage(reply, action: reply, correspondentId: friend-1, shareId: share-7, "
            "mediaName: 11 chars)");
  EXPECT_EQ((PushMessage{PushEvent::digest, {}, {}, {}, {}, NotificationKind::tracks}.toString()),
            "PushMessage(digest, digestKind: tracks)");
  EXPECT_EQ(PushMessage{PushEvent::friend_}.toString(), "PushMessage(friend)");
}

}  // namespace
