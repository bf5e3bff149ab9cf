import QtQuick
import Lyrette.Core
import Lyrette.Gallery
import Lyrette.Profile

// The longest translations in the room the app gives them, one entry per view (GalleryViews.qml
// says what an entry holds).
QtObject {
    property list<Component> views: [
        // The longest translations in the room the app gives them: the licence list's title
        // (Spanish) beside the back and caption buttons of a 600 px window, on two balanced
        // lines; the mail search hint (Czech) in the mail list of a 1024 px window and the
        // library's (Czech) in a 480 px one.
        Component {
            Item {
                objectName: "LongestTranslations"
                GalleryTexts {
                    id: spanish
                    locale: "es"
                }
                GalleryTexts {
                    id: czech
                    locale: "cs"
                }
                Column {
                    width: parent.width
                    spacing: 16
                    Item {
                        readonly property bool isSettingsPageScope: true
                        readonly property bool showsBack: true
                        readonly property string title: spanish.texts.profileLicenses
                        // 166 px of room, as at 600 px: the back button before it, 16 after.
                        width: 166 + heading.leftInset + 16
                        height: heading.height
                        Rectangle {
                            x: heading.leftInset
                            y: WindowChromeScope.controlTop
                            width: 166
                            height: heading.height - y - 16
                            color: "transparent"
                            border.color: AppThemeContext.colors.outlineVariant
                        }
                        SettingsPageHeading {
                            id: heading
                        }
                    }
                    SearchPill {
                        x: 16
                        width: 370
                        editorOnDemand: true
                        placeholder: czech.texts.mailSearchHint
                        trailing: Component {
                            SearchPillGlyph {
                                glyph: "person_add"
                                label: czech.texts.mailInviteAction
                                action: function () {}
                            }
                        }
                    }
                    SearchPill {
                        x: 16
                        width: 318
                        editorOnDemand: true
                        placeholder: czech.texts.searchHint
                        trailing: Component {
                            SearchPillGlyph {
                                glyph: "tune"
                                label: "Filters"
                                action: function () {}
                            }
                        }
                    }
                }
            }
        },

        // The longest sheet title and field hints in the room a 480 px window gives them (the
        // docked composer's at 600 px, its narrowest): the French title after the back button
        // and the Spanish track hint shrink a little; the Russian label hint and the German
        // note hint fit as they are.
        Component {
            Item {
                objectName: "LongestSheetTexts"
                GalleryTexts {
                    id: french
                    locale: "fr"
                }
                GalleryTexts {
                    id: russian
                    locale: "ru"
                }
                GalleryTexts {
                    id: spanish
                    locale: "es"
                }
                GalleryTexts {
                    id: german
                    locale: "de"
                }
                Column {
                    x: 16
                    y: 16
                    width: 416
                    spacing: 16
                    SheetCardHeader {
                        title: french.texts.shareTargetSignInTitle
                        back: true
                    }
                    AppTextField {
                        width: 416
                        hint: russian.texts.inviteLabelHint
                    }
                    Repeater {
                        model: [spanish.texts.composerFieldHint, german.texts.composerNoteHint]
                        Rectangle {
                            required property string modelData
                            required property int index
                            width: 272 + 24
                            height: 56
                            radius: 16
                            color: AppThemeContext.colors.surfaceContainerHigh
                            AppTextField {
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: 272
                                inlineStyle: true
                                maximumLines: index === 0 ? 1 : 4
                                hint: modelData
                            }
                        }
                    }
                }
            }
        }
    ]
}
