import QtQuick
import Lyrette.Core
import Lyrette.Gallery

// The mail screen and the conversation, one entry per view (GalleryViews.qml says what an entry
// holds).
QtObject {
    property list<Component> views: [
        Component {
            GalleryMailScreen {
                objectName: "MailScreen"
                sample: "loaded"
            }
        },
        Component {
            GalleryMailScreen {
                objectName: "MailRowLifted"
                sample: "loaded"
                liftRow: 3
            }
        },
        Component {
            GalleryMailScreen {
                objectName: "MailScreenLoading"
                sample: "loading"
            }
        },
        Component {
            GalleryMailScreen {
                objectName: "MailScreenFailed"
                sample: "failed"
            }
        },
        Component {
            GalleryMailScreen {
                objectName: "MailScreenEmpty"
                sample: "empty"
            }
        },
        Component {
            GalleryMailScreen {
                objectName: "MailScreenSearchEmpty"
                sample: "searchEmpty"
            }
        },
        Component {
            GalleryMailScreen {
                objectName: "MailScreenMasterDetail"
                sample: "loaded"
                wide: true
            }
        },
        Component {
            Item {
                objectName: "ThreadLetters"
                Column {
                    anchors.centerIn: parent
                    spacing: 0
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ThreadLetter.qml", {
                                "width": 460,
                                "mediaName": "Pale Blue Eyes",
                                "artistName": "The Velvet Underground",
                                "time": "09:12",
                                "note": "For the slow mornings",
                                "reaction": "fire",
                                "reactionLabel": "Fire",
                                "reactionMessage": "Played it three times"
                            })
                    }
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ThreadLetter.qml", {
                                "width": 460,
                                "sent": true,
                                "tinted": true,
                                "mediaName": "Harvest Moon",
                                "artistName": "Neil Young",
                                "time": "09:40",
                                "isReply": true,
                                "replyName": "Pale Blue Eyes",
                                "reaction": "good",
                                "reactionLabel": "Good"
                            })
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ThreadLettersReply"
                Column {
                    anchors.centerIn: parent
                    spacing: 0
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ThreadLetter.qml", {
                                "width": 460,
                                "mediaName": "Teardrop",
                                "artistName": "Massive Attack",
                                "time": "10:02",
                                "noteRemovedText": "Note removed",
                                "ghostReaction": true,
                                "highlighted": true
                            })
                    }
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ThreadLetter.qml", {
                                "width": 460,
                                "sent": true,
                                "tinted": true,
                                "awaiting": true,
                                "mediaName": "Windowlicker",
                                "artistName": "Aphex Twin",
                                "time": "10:15",
                                "note": "Turn it up at the drop"
                            })
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ThreadLetterStates"
                Column {
                    anchors.centerIn: parent
                    spacing: 0
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ThreadLetter.qml", {
                                "width": 460,
                                "mediaName": "Motion Sickness",
                                "artistName": "Phoebe Bridgers",
                                "time": "11:20",
                                "dimmed": true
                            })
                    }
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ThreadLetter.qml", {
                                "width": 460,
                                "mediaName": "Saved for later",
                                "artistName": "Self thread",
                                "time": "11:22",
                                "sent": true,
                                "tinted": false,
                                "note": "Kept for the weekend"
                            })
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ConversationChrome"
                Column {
                    anchors.centerIn: parent
                    spacing: 16
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ConversationCapsule.qml", {
                                "title": "Ana Lopes",
                                "username": "ana",
                                "avatarUrl": ""
                            })
                    }
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ConversationCapsule.qml", {
                                "title": "",
                                "username": "ana.l",
                                "avatarUrl": ""
                            })
                    }
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ConversationCapsule.qml", {
                                "isSelf": true
                            })
                    }
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ConversationCapsule.qml", {
                                "title": "Ana Lopes",
                                "inChain": true
                            })
                    }
                    Item {
                        width: 320
                        height: 72
                        Loader {
                            anchors.left: parent.left
                            Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/JumpToLatestButton.qml", {
                                    "shown": true,
                                    "unseen": 3,
                                    "bottomOffset": 8
                                })
                        }
                        Loader {
                            anchors.horizontalCenter: parent.horizontalCenter
                            Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/JumpToLatestButton.qml", {
                                    "shown": true,
                                    "reaction": "fire",
                                    "bottomOffset": 8
                                })
                        }
                        Loader {
                            anchors.right: parent.right
                            Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/FloatingDay.qml", {
                                    "width": 120,
                                    "height": 48,
                                    "shown": true,
                                    "contentShown": true,
                                    "label": "Yesterday"
                                })
                        }
                    }
                }
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationScreen"
                sample: "loaded"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationLetterLifted"
                sample: "loaded"
                liftOf: "c7"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationScreenChain"
                sample: "loaded"
                chainOf: "c6"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationScreenSelf"
                sample: "self"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationScreenLoading"
                sample: "loading"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationScreenFailed"
                sample: "failed"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationScreenEmpty"
                sample: "empty"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ReactionSheet"
                sample: "loaded"
                sheetFor: "c7"
            }
        }
    ]
}
