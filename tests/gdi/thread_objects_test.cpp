// A worker thread's drawing objects: made in a table of its own, bounded in size, and handed to
// the window thread's table as plain pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace {

TEST(ThreadObjects, ABitmapMadeOnAWorkerMovesToTheWindowThreadWithItsPixels) {
    plat::gdi::LooseBitmap loose;
    HBITMAP worker_handle = nullptr;
    std::thread worker([&] {
        const plat::gdi::ThreadObjectScope own(1 << 20);
        worker_handle = plat::gdi::create_device_bitmap(30, 20, 32);
        const plat::gdi::PixelView view = plat::gdi::bitmap_pixels(worker_handle);
        ASSERT_NE(view.data, nullptr);
        view.data[5 * view.stride_bytes + 7 * 4] = 0xAB;
        // Too large for the scope.
        EXPECT_EQ(plat::gdi::create_device_bitmap(1024, 1024, 32), nullptr);
        // Left behind in the scope's table: freed with it.
        EXPECT_NE(plat::gdi::create_device_bitmap(8, 8, 16), nullptr);
        loose = plat::gdi::detach_bitmap(worker_handle);
    });
    worker.join();
    ASSERT_TRUE(loose);
    // The worker's handle never was one of this thread's.
    EXPECT_EQ(plat::gdi::bitmap_pixels(worker_handle).data, nullptr);

    const HBITMAP mine = plat::gdi::attach_bitmap(std::move(loose));
    ASSERT_NE(mine, nullptr);
    BITMAP bm{};
    ASSERT_NE(GetObject(mine, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 30);
    EXPECT_EQ(bm.bmHeight, 20);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    const plat::gdi::PixelView view = plat::gdi::bitmap_pixels(mine);
    EXPECT_EQ(view.data[5 * view.stride_bytes + 7 * 4], 0xAB);
    EXPECT_TRUE(DeleteObject(mine));
}

TEST(ThreadObjects, OnlyALiveUnselectedBitmapCanBeDetached) {
    EXPECT_FALSE(plat::gdi::detach_bitmap(nullptr));
    EXPECT_FALSE(plat::gdi::detach_bitmap(static_cast<HBITMAP>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(plat::gdi::attach_bitmap(plat::gdi::LooseBitmap()), nullptr);

    const HBITMAP bitmap = plat::gdi::create_device_bitmap(4, 4, 24);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_FALSE(plat::gdi::detach_bitmap(bitmap));  // still drawn into
    SelectObject(dc, old);
    DeleteDC(dc);
    plat::gdi::LooseBitmap loose = plat::gdi::detach_bitmap(bitmap);
    EXPECT_TRUE(loose);
    EXPECT_EQ(plat::gdi::bitmap_pixels(bitmap).data, nullptr);  // its handle has ended
}

}  // namespace
