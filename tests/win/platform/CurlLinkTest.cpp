// The libcurl that bootstrap builds for Windows links statically into our programs
// and offers what the message-of-the-day download needs: HTTP and proxies, nothing more.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(CurlLink, StaticLibraryOffersHttpOnly) {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  ASSERT_NE(info, nullptr);
  bool http = false;
  std::string others;
  for (const char* const* p = info->protocols; *p; ++p) {
    if (std::strcmp(*p, "http") == 0) http = true;
    else others += std::string(*p) + " ";
  }
  EXPECT_TRUE(http);
  EXPECT_EQ(others, "");
  EXPECT_EQ(info->ssl_version, nullptr);
}

TEST(CurlLink, EasyHandleTakesTheOptionsWeUse) {
  ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
  CURL* h = curl_easy_init();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(curl_easy_setopt(h, CURLOPT_URL, "http://127.0.0.1:9/"), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(h, CURLOPT_PROXY, "http://127.0.0.1:9"), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_ANY), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(h, CURLOPT_USERAGENT, "vantrell"), CURLE_OK);
  curl_easy_cleanup(h);
  curl_global_cleanup();
}
