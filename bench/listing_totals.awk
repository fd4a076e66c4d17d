# What a user would write instead of kvl71: for each listing, count the entry
# lines (not empty, not beginning with "%" or a blank) and total the number in
# columns 15 to 21. Prints "name entries bytes" per listing.
FNR == 1 { files[++n] = FILENAME }
$0 != "" && $0 != "\r" {
  c = substr($0, 1, 1)
  if (c != "%" && c != " ") {
    count[FILENAME]++
    bytes[FILENAME] += substr($0, 15, 7) + 0
  }
}
END {
  for (i = 1; i <= n; i++)
    printf "%s %d %.0f\n", files[i], count[files[i]], bytes[files[i]]
}
