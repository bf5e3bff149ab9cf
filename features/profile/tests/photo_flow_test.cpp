#include "core/di/tests/mock_api_fixture.h"
#include "core/mock/mock_world.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/profile/screen/avatar_crop_request.h"
#include "features/profile/screen/profile_photo_model.h"
#include "features/profile/views/avatar_crop_area.h"
#include "tests/support/testing.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <sys/stat.h>

using namespace lyrette;
using lyrette::testing::run;

namespace {

TEST(AvatarCropStateTest, TheWheelZoomsAboutThePointer) {
  AvatarCropState crop;
  crop.layout(QSizeF(464, 496), QSizeF(3000, 2000));  // a 400 circle centred at (232, 248)
  ASSERT_TRUE(crop.window);
  const CropWindow& window = *crop.window;
  const QPointF pointer(300, 200);
  const auto imagePointUnder = [&](const AvatarCropState& s) {
    return (pointer - window.centre - s.offset) / (s.zoom * window.cover());
  };
  const QPointF before = imagePointUnder(crop);
  EXPECT_TRUE(crop.wheel(pointer, -100));  // up: in, by about 1.22
  EXPECT_NEAR(crop.zoom, std::exp(0.2), 1e-9);
  const QPointF after = imagePointUnder(crop);
  EXPECT_NEAR(after.x(), before.x(), 1e-9);
  EXPECT_NEAR(after.y(), before.y(), 1e-9);

  // Out again past 1 stops at 1, where the offset must come back inside the room.
  EXPECT_TRUE(crop.wheel(pointer, 1000));
  EXPECT_EQ(crop.zoom, 1.0);
  EXPECT_EQ(crop.offset, window.clampOffset(crop.offset, 1.0));
  EXPECT_FALSE(crop.wheel(pointer, 100));  // already at the least zoom: nothing changes
}

TEST(AvatarCropStateTest, DragsMoveWithTheFingerAndResizesKeepTheCircleCovered) {
  AvatarCropState crop;
  crop.layout(QSizeF(464, 496), QSizeF(3000, 2000));
  crop.scaleStart(QPointF(100, 100));
  crop.scaleUpdate(QPointF(150, 100), 1);
  EXPECT_EQ(crop.offset, QPointF(50, 0));
  EXPECT_EQ(crop.crop(), QRectF(250, 0, 2000, 2000));  // 50 px at cover 0.2: 250 pixels left
  crop.scaleUpdate(QPointF(2000, 100), 1);  // far past the edge: the edge meets the circle
  EXPECT_EQ(crop.offset, QPointF(100, 0));
  EXPECT_EQ(crop.crop()->left(), 0);

  // A pinch of 2 about the start point, then a smaller window that has less room.
  crop.scaleStart(QPointF(232, 248));
  crop.scaleUpdate(QPointF(232, 248), 2);
  EXPECT_EQ(crop.zoom, 2);
  crop.layout(QSizeF(300, 400), QSizeF(3000, 2000));
  ASSERT_TRUE(crop.window);
  EXPECT_EQ(crop.window->diameter, 236);
  EXPECT_EQ(crop.offset, crop.window->clampOffset(crop.offset, 2));

  // A window too small for any circle has nothing to crop or paint.
  crop.layout(QSizeF(50, 50), QSizeF(3000, 2000));
  EXPECT_FALSE(crop.window);
  EXPECT_FALSE(crop.crop());
  EXPECT_FALSE(crop.wheel(QPointF(10, 10), -100));
}

TEST(AvatarCropAreaTest, DoneRendersOnceAndLeavingAnswersNone) {
  QImage photo(600, 400, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  AvatarCropRequest request(photo);
  QSignalSpy finished(&request, &AvatarCropRequest::finished);
  {
    AvatarCropArea area;
    area.setSize(QSizeF(464, 496));
    area.setRequest(&request);
    auto first = area.finish();
    auto second = area.finish();  // while the first renders: ignored
    EXPECT_TRUE(area.busy());
    run(std::move(second));
    // On a loaded machine the first render may already have ended (its encoding done before it
    // was awaited); the second press adds no answer either way.
    EXPECT_LE(finished.size(), 1);
    run(std::move(first));
    ASSERT_EQ(finished.size(), 1);
    run(area.finish());  // answered already: still one answer
  }
  ASSERT_EQ(finished.size(), 1);
  ASSERT_TRUE(request.result());
  const QImage jpeg = QImage::fromData(*request.result(), "JPEG");
  EXPECT_EQ(jpeg.size(), QSize(1024, 1024));

  // A page left without "Done" answers none once, when its area goes.
  AvatarCropRequest left(photo);
  QSignalSpy leftFinished(&left, &AvatarCropRequest::finished);
  {
    AvatarCropArea area;
    area.setRequest(&left);
    run(area.finish());  // before the first layout: nothing to crop
  }
  EXPECT_EQ(leftFinished.size(), 1);
  EXPECT_EQ(left.result(), std::nullopt);
}

TEST(ProfilePhotoTest, ThePreviewBytesRule) {
  const QByteArray preview("preview"), uploaded("uploaded");
  const UploadedPhoto last{uploaded, "https://cdn.example/1.jpg"};
  struct Case {
    std::optional<QByteArray> preview;
    std::optional<UploadedPhoto> last;
    QString profileUrl;
    std::optional<QByteArray> shown;
  } cases[] = {
      {preview, last, "https://cdn.example/1.jpg", preview},  // an upload running wins
      {std::nullopt, last, "https://cdn.example/1.jpg", uploaded},
      {std::nullopt, last, "https://cdn.example/2.jpg", std::nullopt},  // changed elsewhere
      {std::nullopt, last, "", std::nullopt},                           // removed
      {std::nullopt, std::nullopt, "https://cdn.example/1.jpg", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profileUrl.toStdString());
    EXPECT_EQ(ProfilePhotoModel::bytesToShow(c.preview, c.last, c.profileUrl), c.shown);
  }
}

TEST(ProfilePhotoTest, FilesThatCannotBeReadAreRefused) {
  QTemporaryDir dir;
  const QString empty = dir.filePath("empty.jpg");
  QFile(empty).open(QIODevice::WriteOnly);
  const QString huge = dir.filePath("huge.jpg");
  {
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(ProfilePhotoModel::kMaxFileBytes + 1));  // sparse: costs nothing
  }
  // A FIFO passes the dialog's filter by its name; opening it to read would wait for a writer.
  const QString fifo = dir.filePath("me.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = dir.filePath("holiday.jpg");
  ASSERT_TRUE(QDir().mkdir(folder));
  for (const QString& path : {dir.filePath("missing.jpg"), empty, huge, fifo, folder}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_THROW(run(ProfilePhotoModel::readFile(path)), std::runtime_error);
  }
}

// A read that never ends (a file on a stalled network mount) is given up after a while, and
// meanwhile holds nothing the application's end waits for: the global pool stays idle.
TEST(ProfilePhotoTest, AReadThatNeverEndsIsGivenUpAndHoldsNoExit) {
  lyrette::ManualClock clock;
  QSemaphore stalled;
  QSemaphore gone;
  auto reading = ProfilePhotoModel::readFile("/net/photos/me.jpg", clock, [&](QString) {
    stalled.acquire();
    gone.release();
    return OutsideFile{OutsideFile::Status::read, "bytes", {}};
  });
  EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(0));
  clock.advance(ProfilePhotoModel::kReadPatience - std::chrono::milliseconds(1));
  QCoreApplication::processEvents();
  EXPECT_FALSE(reading.isReady());
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_THROW(run(std::move(reading)), std::runtime_error);
  // The mount comes back after the pick gave up: its answer goes nowhere.
  stalled.release();
  ASSERT_TRUE(gone.tryAcquire(1, 10'000));
  QCoreApplication::processEvents();
}

// Only a local file's address becomes a path, decoded; anything else the chooser may answer is
// refused, and the pick fails rather than read some other file.
TEST(ProfilePhotoTest, OnlyALocalFileAddressBecomesAPath) {
  const struct {
    const char* url;
    std::optional<QString> path;
  } cases[] = {
      {"file:///home/ada/Pictures/me.jpg", QStringLiteral("/home/ada/Pictures/me.jpg")},
      {"file:///home/ada/My%20Pictures/%C3%A9t%C3%A9.png",
       QStringLiteral("/home/ada/My Pictures/\u00e9t\u00e9.png")},
      {"file://localhost/tmp/me.png", QStringLiteral("/tmp/me.png")},
      {"file:///tmp/me.png%00.txt", std::nullopt},
      {"file://server/share/me.png", std::nullopt},
      {"http://127.0.0.1:9/x.png", std::nullopt},
      {"https://example.com/me.jpg", std::nullopt},
      {"x.png", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(PhotoPickPort::localPathOf(QUrl(QString::fromUtf8(c.url))), c.path);
  }
  PhotoPickPort port;
  QSignalSpy opened(&port, &PhotoPickPort::openRequested);
  QCoro::Task<std::optional<QString>> picking = port.pick();
  ASSERT_TRUE(!opened.isEmpty() || opened.wait(5000));
  port.answer(QUrl("http://127.0.0.1:9/x.png"));
  EXPECT_THROW(run(std::move(picking)), std::runtime_error);
}

// Without a desktop chooser the port asks for the app's dialog; a port that goes while it is up,
// or before its last answer reached the flow, ends the pick there as cancelled rather than
// leaving it waiting for ever.
TEST(ProfilePhotoTest, APortGoingWithItsDialogUpEndsThePickAsCancelled) {
  for (const bool answered : {false, true}) {
    SCOPED_TRACE(answered ? "answered as it goes" : "still waiting");
    auto port = std::make_unique<PhotoPickPort>();
    QSignalSpy opened(port.get(), &PhotoPickPort::openRequested);
    QCoro::Task<std::optional<QString>> picking = port->pick();
    ASSERT_TRUE(!opened.isEmpty() || opened.wait(5000));
    EXPECT_FALSE(picking.isReady());
    if (answered) port->answer(QUrl::fromLocalFile(QStringLiteral("/tmp/holiday.png")));
    port.reset();
    ASSERT_TRUE(picking.isReady());
    EXPECT_EQ(run(std::move(picking)), std::nullopt);
  }
}

// Hands a fixed answer instead of opening a dialog.
class FixedPicker : public PhotoPickPort {
 public:
  std::optional<QString> path;
  int asked = 0;
  QCoro::Task<std::optional<QString>> pick() override {
    ++asked;
    co_return path;
  }
};

// The photo flow through the real profile controller into the mock backend, with a crop page
// that answers at once with the centre square it was given.
class PhotoFlowTest : public lyrette::testing::MockApiFixture {
 protected:
  void SetUp() override {
    MockApiFixture::SetUp();
    assembleSignedIn(MockScenario::lived);
    profiles = std::make_unique<ProfileStateController>(api);
    profiles->setProfile(world().me());
    scope->setPresenter([this](AvatarCropRequest* request) {
      ++cropShown;
      cropped = request->image().size();
      if (cropAnswers) {
        AvatarCropArea area;
        area.setSize(QSizeF(464, 496));
        area.setRequest(request);
        drive(area.finish());
      } else {
        request->answer(std::nullopt);
      }
    });
    model->setPicker(&picker);
    model->setProfileController(profiles.get());
  }
  QString photoFile(QSize size) {
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(Qt::darkYellow);
    const QString path = dir.filePath("photo.png");
    photo.save(path);
    return path;
  }

  std::unique_ptr<ProfileStateController> profiles;
  QTemporaryDir dir;
  FixedPicker picker;
  AvatarCropScope root;
  AvatarCropScope* scope = &root;
  ProfilePhotoModel* model = new ProfilePhotoModel(&root);
  int cropShown = 0;
  bool cropAnswers = true;
  QSize cropped;
};

TEST_F(PhotoFlowTest, APickedPhotoIsDecodedCroppedUploadedAndShownFromItsBytes) {
  picker.path = photoFile(QSize(4000, 3000));
  drive(model->pickImage());
  EXPECT_EQ(cropShown, 1);
  EXPECT_EQ(cropped, QSize(2048, 1536));  // decoded no larger than 2048
  const auto url = world().me().avatarUrl;
  ASSERT_TRUE(url);
  EXPECT_EQ(profiles->state().avatarUrl(), *url);
  ASSERT_TRUE(model->lastUpload());
  EXPECT_EQ(model->lastUpload()->url, *url);
  EXPECT_FALSE(model->busy());
  // The page shows the uploaded bytes, a 1024² JPEG, not the address loaded again.
  ASSERT_TRUE(model->shownBytes());
  EXPECT_EQ(QImage::fromData(*model->shownBytes()).size(), QSize(1024, 1024));
  ASSERT_TRUE(lyrette::testing::waitUntil([&] { return model->showsBytes(); }));
  EXPECT_EQ(model->shownImage().size(), QSize(1024, 1024));
  EXPECT_EQ(model->shownEncoded(), *model->shownBytes());

  // Removing the photo forgets the upload; the initial shows.
  model->askRemoval();
  EXPECT_TRUE(model->confirmingRemoval());
  model->cancelRemoval();
  EXPECT_FALSE(model->confirmingRemoval());
  drive(model->removePhoto());
  EXPECT_FALSE(model->lastUpload());
  EXPECT_FALSE(model->hasPicture());
  model->askRemoval();  // no picture: no question
  EXPECT_FALSE(model->confirmingRemoval());
}

TEST_F(PhotoFlowTest, CancellingOrAnUnreadablePhotoChangesNothing) {
  const auto before = world().me().avatarUrl;
  picker.path = std::nullopt;  // the dialog was cancelled
  drive(model->pickImage());
  cropAnswers = false;  // the crop page was left with back
  picker.path = photoFile(QSize(300, 200));
  drive(model->pickImage());
  EXPECT_EQ(cropShown, 1);
  EXPECT_EQ(cropped, QSize(300, 200));

  QFile text(dir.filePath("notes.jpg"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  picker.path = text.fileName();
  lyrette::testing::LogCapture log;
  drive(model->pickImage());
  EXPECT_EQ(cropShown, 1);
  EXPECT_EQ(log.matching("Failed to pick a photo").size(), 1);
  EXPECT_EQ(picker.asked, 3);
  EXPECT_EQ(world().me().avatarUrl, before);
  EXPECT_FALSE(model->lastUpload());
}

}  // namespace
