-- The one box on MariaDB measured by hand: the words of every song kept as
-- bitmaps, one row per word and block of 64 song codes, so that a typed
-- word is a prefix range of the primary key and the songs holding every
-- typed word are the AND of the blocks' bits.  Not used by the program yet:
-- it measures whether the count and the first page can be read in time.
--
--   mysql -S <socket> -uroot bench_1000000 < bench/mariadb-onebox-bitmaps.sql
--
-- on the database of `lumbrel_browse_bench --engine mariadb --mariadb-dir D`
-- (the server started by hand on D's copy, with the bench's
-- --innodb-buffer-pool-size=1G).  The fill needs the Sequence engine
-- (MariaDB).  What it showed is in bench/README.md ("The one box on
-- MariaDB, measured by hand"); the words are what the LIKE form compares: a column's start and what follows
-- each character that LIKE takes for a blank under the catalogue's
-- collation (utf8mb4_unicode_520_ci: U+0020, U+00A0, U+2000-U+200A,
-- U+202F, U+205F, U+3000), each word under that collation.

DROP TABLE IF EXISTS Music_Word_Bits;
CREATE TABLE Music_Word_Bits (
    Word varchar(60) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_520_ci NOT NULL,
    Chunk int NOT NULL,            -- Music_Code DIV 64
    -- The word's bytes: two spellings the collation holds equal ('Strasse',
    -- 'Straße') are two rows, as LIKE tells them apart ('strass%').
    Spelling varbinary(240) NOT NULL,
    Bits bigint unsigned NOT NULL, -- bit Music_Code MOD 64: the song holds the word
    PRIMARY KEY (Word, Chunk, Spelling),
    KEY Music_Word_Bits_Chunk (Chunk)
) ENGINE = InnoDB;

-- Each character LIKE takes for a blank, made a blank.
DROP FUNCTION IF EXISTS Music_Word_Blanks;
CREATE FUNCTION Music_Word_Blanks(t varchar(400) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_520_ci)
RETURNS varchar(400) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_520_ci DETERMINISTIC
RETURN
    REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(
    REPLACE(REPLACE(REPLACE(REPLACE(
        t,
    _utf8mb4 0xC2A0, ' '), _utf8mb4 0xE28080, ' '), _utf8mb4 0xE28081, ' '),
    _utf8mb4 0xE28082, ' '), _utf8mb4 0xE28083, ' '), _utf8mb4 0xE28084, ' '),
    _utf8mb4 0xE28085, ' '), _utf8mb4 0xE28086, ' '), _utf8mb4 0xE28087, ' '),
    _utf8mb4 0xE28088, ' '), _utf8mb4 0xE28089, ' '), _utf8mb4 0xE2808A, ' '),
    _utf8mb4 0xE280AF, ' '), _utf8mb4 0xE2819F, ' ');

-- Every song's words, from its title, composer, artist and album.
INSERT INTO Music_Word_Bits (Word, Chunk, Spelling, Bits)
SELECT SUBSTRING_INDEX(SUBSTRING_INDEX(t.Words, ' ', s.seq), ' ', -1) AS w,
       t.Music_Code DIV 64, CAST(SUBSTRING_INDEX(SUBSTRING_INDEX(t.Words, ' ', s.seq), ' ', -1) AS BINARY),
       BIT_OR(1 << (t.Music_Code MOD 64))
FROM (SELECT m.Music_Code,
             Music_Word_Blanks(CONCAT_WS(' ', m.Music_Title, m.Composer, a.Artist_Name, b.Album_Name))
                 COLLATE utf8mb4_unicode_520_ci AS Words
      FROM Music m
      LEFT JOIN Artist a ON a.Artist_Code = m.Artist_Code
      LEFT JOIN Album b ON b.Album_Code = m.Album_Code) t
JOIN seq_1_to_250 s ON s.seq <= LENGTH(t.Words) - LENGTH(REPLACE(t.Words, ' ', '')) + 1
GROUP BY BINARY w, t.Music_Code DIV 64
HAVING w <> '';
ANALYZE TABLE Music_Word_Bits;

-- Kept by the server on a write of a song (a rename of an artist or album
-- would need the same for each of its songs): the song's bit cleared from
-- its block, then set on each of its words.
DROP TRIGGER IF EXISTS Music_Word_Bits_Insert;
DROP TRIGGER IF EXISTS Music_Word_Bits_Update;
DROP TRIGGER IF EXISTS Music_Word_Bits_Delete;
DELIMITER //
CREATE TRIGGER Music_Word_Bits_Insert AFTER INSERT ON Music FOR EACH ROW
BEGIN
  DECLARE txt varchar(400) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_520_ci DEFAULT
    Music_Word_Blanks(CONCAT_WS(' ', NEW.Music_Title, NEW.Composer,
              (SELECT Artist_Name FROM Artist WHERE Artist_Code = NEW.Artist_Code),
              (SELECT Album_Name FROM Album WHERE Album_Code = NEW.Album_Code)));
  INSERT INTO Music_Word_Bits (Word, Chunk, Spelling, Bits)
    WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n
                             WHERE i <= LENGTH(txt) - LENGTH(REPLACE(txt, ' ', '')))
    SELECT SUBSTRING_INDEX(SUBSTRING_INDEX(txt, ' ', n.i), ' ', -1) AS w,
           NEW.Music_Code DIV 64, CAST(SUBSTRING_INDEX(SUBSTRING_INDEX(txt, ' ', n.i), ' ', -1) AS BINARY),
           1 << (NEW.Music_Code MOD 64) FROM n HAVING w <> ''
  ON DUPLICATE KEY UPDATE Bits = Bits | VALUES(Bits);
END//
CREATE TRIGGER Music_Word_Bits_Update AFTER UPDATE ON Music FOR EACH ROW
BEGIN
  DECLARE txt varchar(400) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_520_ci DEFAULT
    Music_Word_Blanks(CONCAT_WS(' ', NEW.Music_Title, NEW.Composer,
              (SELECT Artist_Name FROM Artist WHERE Artist_Code = NEW.Artist_Code),
              (SELECT Album_Name FROM Album WHERE Album_Code = NEW.Album_Code)));
  UPDATE Music_Word_Bits SET Bits = Bits & ~(1 << (OLD.Music_Code MOD 64))
    WHERE Chunk = OLD.Music_Code DIV 64 AND Bits & (1 << (OLD.Music_Code MOD 64)) <> 0;
  INSERT INTO Music_Word_Bits (Word, Chunk, Spelling, Bits)
    WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n
                             WHERE i <= LENGTH(txt) - LENGTH(REPLACE(txt, ' ', '')))
    SELECT SUBSTRING_INDEX(SUBSTRING_INDEX(txt, ' ', n.i), ' ', -1) AS w,
           NEW.Music_Code DIV 64, CAST(SUBSTRING_INDEX(SUBSTRING_INDEX(txt, ' ', n.i), ' ', -1) AS BINARY),
           1 << (NEW.Music_Code MOD 64) FROM n HAVING w <> ''
  ON DUPLICATE KEY UPDATE Bits = Bits | VALUES(Bits);
END//
CREATE TRIGGER Music_Word_Bits_Delete AFTER DELETE ON Music FOR EACH ROW
  UPDATE Music_Word_Bits SET Bits = Bits & ~(1 << (OLD.Music_Code MOD 64))
    WHERE Chunk = OLD.Music_Code DIV 64 AND Bits & (1 << (OLD.Music_Code MOD 64)) <> 0//
DELIMITER ;

SET profiling_history_size = 100;
SET profiling = 1;

-- 'love bo': the count (the bits of both words ANDed per block) ...
SELECT SUM(BIT_COUNT(x.b & y.b))
FROM (SELECT Chunk, BIT_OR(Bits) b FROM Music_Word_Bits
      WHERE Word LIKE 'bo%' ESCAPE '\\' GROUP BY Chunk) x
JOIN (SELECT Chunk, BIT_OR(Bits) b FROM Music_Word_Bits
      WHERE Word LIKE 'love%' ESCAPE '\\' GROUP BY Chunk) y ON y.Chunk = x.Chunk;

-- ... and the songs found, one bit at a time, the form a page reads them in.
WITH RECURSIVE found (c, b) AS (
    SELECT x.Chunk, x.b & y.b
    FROM (SELECT Chunk, BIT_OR(Bits) b FROM Music_Word_Bits
          WHERE Word LIKE 'bo%' ESCAPE '\\' GROUP BY Chunk) x
    JOIN (SELECT Chunk, BIT_OR(Bits) b FROM Music_Word_Bits
          WHERE Word LIKE 'love%' ESCAPE '\\' GROUP BY Chunk) y ON y.Chunk = x.Chunk
    WHERE x.b & y.b <> 0
    UNION ALL
    SELECT c, b & (b - 1) FROM found WHERE b & (b - 1) <> 0)
SELECT COUNT(*) FROM found;

-- The first page in title order, keys first as the browse reads them.
SELECT Music.Music_Code, Music.Music_Title FROM Music
WHERE Music.Music_Code IN (SELECT * FROM (
    SELECT Music.Music_Code FROM Music WHERE Music.Music_Code IN (
        WITH RECURSIVE found (c, b) AS (
            SELECT x.Chunk, x.b & y.b
            FROM (SELECT Chunk, BIT_OR(Bits) b FROM Music_Word_Bits
                  WHERE Word LIKE 'bo%' ESCAPE '\\' GROUP BY Chunk) x
            JOIN (SELECT Chunk, BIT_OR(Bits) b FROM Music_Word_Bits
                  WHERE Word LIKE 'love%' ESCAPE '\\' GROUP BY Chunk) y ON y.Chunk = x.Chunk
            WHERE x.b & y.b <> 0
            UNION ALL
            SELECT c, b & (b - 1) FROM found WHERE b & (b - 1) <> 0)
        SELECT c * 64 + BIT_COUNT((b ^ (b & (b - 1))) - 1) FROM found)
    ORDER BY Music.Music_Title, Music.Music_Code LIMIT 0, 100) AS page_keys0)
ORDER BY Music_Title, Music.Music_Code;

-- The same count as the browse composes it for a plain WHERE: the server
-- walks Music and probes the found songs, whatever the estimate.
SELECT COUNT(*) FROM Music WHERE Music.Music_Code IN (
    WITH RECURSIVE found (c, b) AS (
        SELECT x.Chunk, x.b & y.b
        FROM (SELECT Chunk, BIT_OR(Bits) b FROM Music_Word_Bits
              WHERE Word LIKE 'bo%' ESCAPE '\\' GROUP BY Chunk) x
        JOIN (SELECT Chunk, BIT_OR(Bits) b FROM Music_Word_Bits
              WHERE Word LIKE 'love%' ESCAPE '\\' GROUP BY Chunk) y ON y.Chunk = x.Chunk
        WHERE x.b & y.b <> 0
        UNION ALL
        SELECT c, b & (b - 1) FROM found WHERE b & (b - 1) <> 0)
    SELECT c * 64 + BIT_COUNT((b ^ (b & (b - 1))) - 1) FROM found);

-- A calibration: 84-89 ms on an idle machine (perf-notes).
SELECT COUNT(*) FROM Music;

SHOW PROFILES;
